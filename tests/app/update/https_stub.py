#!/usr/bin/env python3
"""Loopback HTTPS file server for the updater tests.

Serves the files of --root over TLS on 127.0.0.1 (a free port), answers 404
for anything else, appends each requested path to --log and writes the port
to --port-file once it listens. Runs until terminated.
"""
import argparse
import http.server
import os
import ssl


def main():
    parser = argparse.ArgumentParser()
    for name in ("--root", "--log", "--port-file", "--cert", "--key"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with open(args.log, "a") as log:
                log.write(self.path + "\n")
            path = os.path.join(args.root, self.path.lstrip("/"))
            if ".." in self.path.split("/") or not os.path.isfile(path):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *_):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    tmp = args.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
