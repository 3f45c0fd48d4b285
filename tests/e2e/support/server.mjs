// Serves the built page (build/page/site) on 127.0.0.1 at a random port: "/" is
// index.html, every file with its MIME type, nothing outside the folder.
import http from 'node:http';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { pageBuild, webuiRequire } from './paths.mjs';

const sirv = webuiRequire('sirv');

/// Starts the server; resolves with its address and a function that stops it.
/// Fails when the page has not been built.
export async function startPageServer(root = pageBuild) {
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no built page in ${root}: run "npm run build" in webui`);
  }
  const serve = sirv(root, { dev: true, etag: false });
  const server = http.createServer((request, response) => serve(request, response));
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      })
  };
}
