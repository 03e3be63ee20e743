/*
 * Serves the interface's embedded files to WebKit under the app's own URI scheme. Each request is
 * checked for an app URL, looked up by path, decompressed in memory and answered with status 200,
 * or finished with an error at the first step that fails. The shell context registered with the
 * scheme supplies the file table.
 */
#include <libsoup/soup.h>

#include "desktop/gtk_shell.h"
#include "platform/link_policy.h"

namespace qv::desktop {
namespace {

void fail_request(WebKitURISchemeRequest* request, const char* message) {
  // The same not-found code is used for every cause, including failed decompression; only the
  // message differs. WebKit keeps its own copy of the error, so it is freed here.
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve_app_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* context = static_cast<const app::ShellContext*>(user_data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !platform::is_app_url(uri)) {
    fail_request(request, "unknown origin");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  const platform::EmbeddedFile* file =
      platform::lookup_embedded_file(context->files, path ? path : "/");
  if (file == nullptr) {
    fail_request(request, "the interface is not embedded in this build");
    return;
  }
  auto bytes = platform::decompress_embedded_file(*file);
  if (!bytes) {
    fail_request(request, bytes.error().c_str());
    return;
  }
  // The stream reads the body after this function returns, so the string moves to the heap and the
  // GBytes deletes it when its last reference goes.
  auto* body = new std::string(std::move(*bytes));
  GBytes* bytes_view = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer owner) { delete static_cast<std::string*>(owner); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes_view);
  // The stream holds its own reference to the bytes.
  g_bytes_unref(bytes_view);
  // WebKit is told this length, so the recorded size must equal the decompressed size.
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(file->size));
  // set_http_headers replaces every header, so the content type goes in with the rest.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  const std::string content_type(platform::content_type_for_path(file->path));
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  // The response takes ownership of the headers, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

// WebKit keeps the address of `context` with no destroy callback, so the context must outlive the
// requests served through `web_context`. The cast only fits the untyped parameter; the handler
// reads it back as const.
void register_app_scheme(WebKitWebContext* web_context, const app::ShellContext& context) {
  const std::string scheme(platform::kAppScheme);
  webkit_web_context_register_uri_scheme(web_context, scheme.c_str(), serve_app_request,
                                         const_cast<app::ShellContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace qv::desktop
