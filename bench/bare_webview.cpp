// The baseline for the start-up benchmark: a bare WebKitGTK window of the same size, a page
// from a custom scheme that makes one bridge call, and a handler that answers it.
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

// The script reads r.ok.appVersion, so the JSON built in answer must keep that shape, and the
// handler name bare must match the one registered in main.
constexpr const char* kPage =
    "<!doctype html><html><body><p id=v>…</p><script>"
    "window.webkit.messageHandlers.bare.postMessage({cmd:'get_bootstrap_context',args:'{}'})"
    ".then(r => { document.getElementById('v').textContent = r.ok.appVersion; });"
    "</script></body></html>";

void serve(WebKitURISchemeRequest* request, gpointer) {
  // The null destroy function leaves kPage with its static storage. The length is in bytes, so the
  // one-character ellipsis counts as three.
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, std::strlen(kPage), nullptr);
  webkit_uri_scheme_request_finish(request, stream, std::strlen(kPage), "text/html");
  g_object_unref(stream);
}

gboolean answer(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                gpointer) {
  // The reply value has to belong to the page's own JavaScript context, which is taken from the
  // incoming message.
  JSCValue* value =
      jsc_value_new_from_json(jsc_value_get_context(message), "{\"ok\":{\"appVersion\":\"0\"}}");
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  // TRUE tells WebKit that the reply has been dealt with here.
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 760);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Handler and signal are in place before the load below, so the page's single call finds them.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(answer), nullptr);
  // Both properties are construct-only and cannot be set on a finished view.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://page/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
