#include "shell/platform/gtk/page_scheme.h"

#include <memory>

#include "webui/config/page_files.h"

namespace solvane {
namespace {

void finish(WebKitURISchemeRequest* request, int status, std::string body, std::string_view type) {
  auto* held = new std::string(std::move(body));
  const auto size = static_cast<gint64>(held->size());
  GBytes* bytes = g_bytes_new_with_free_func(
      held->data(), held->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      held);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, status, status == 200 ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(response, std::string(type).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<std::string> key;
  if (is_page_uri(uri)) key = page_key_for_path(webkit_uri_scheme_request_get_path(request));
  std::optional<std::string> body = key ? page_file_contents(*key) : std::nullopt;
  if (!body) {
    finish(request, 404, "Not Found", "text/plain");
    return;
  }
  finish(request, 200, std::move(*body), page_mime_type(*key));
}

}  // namespace

std::optional<std::string> page_key_for_path(std::string_view path) {
  if (path.empty() || path == "/") return std::string("/index.html");
  if (path.front() != '/') return std::nullopt;
  std::unique_ptr<char, decltype(&g_free)> decoded(
      g_uri_unescape_string(std::string(path).c_str(), "/"), g_free);
  if (!decoded) return std::nullopt;
  return std::string(decoded.get());
}

bool is_page_uri(std::string_view uri) {
  constexpr std::string_view origin = "solvane://localhost";
  return uri.starts_with(origin) &&
         (uri.size() == origin.size() || uri[origin.size()] == '/' ||
          uri[origin.size()] == '?' || uri[origin.size()] == '#');
}

void register_page_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}

}  // namespace solvane
