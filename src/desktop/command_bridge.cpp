#include <jsc/jsc.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/facility_commands.h"
#include "commands/app_permission_set.h"
#include "commands/dispatcher.h"
#include "desktop/bridge_script.h"
#include "desktop/dialogs.h"
#include "desktop/gtk_shell.h"
#include "platform/link_policy.h"
#include "platform/permission_set.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::desktop {
namespace {

// The answer as the page's bridge reads it: JSON text wrapped as {"ok":…} or {"error":"…"}, so
// the page sees the result exactly as encoded and a failure as the plain message string.
std::string wrapped_answer(const Result<std::string>& outcome) {
  if (outcome) return "{\"ok\":" + outcome.value() + "}";
  const std::string quoted = nlohmann::json(outcome.error())
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "{\"error\":" + quoted + "}";
}

std::string read_string_property(JSCValue* object, const char* name) {
  JSCValue* property = jsc_value_object_get_property(object, name);
  std::string text;
  if (property != nullptr && jsc_value_is_string(property)) {
    char* raw = jsc_value_to_string(property);
    text = raw;
    g_free(raw);
  }
  if (property != nullptr) g_object_unref(property);
  return text;
}

// The native dialogs live with the window; their answers are JSON values like any other.
bool run_dialog(GtkShell& shell, const std::string& command, const std::string& arguments,
                const Reply& answer) {
  auto parsed = parse_json_text(arguments);
  if (!parsed) {
    answer(failure(std::move(parsed).error()));
    return true;
  }
  return run_dialog_command(shell, command, *parsed,
                            [answer](Result<nlohmann::ordered_json> outcome) {
                              if (!outcome) {
                                answer(failure(std::move(outcome).error()));
                              } else {
                                answer(write_compact_json(*outcome));
                              }
                            });
}

// The message is read and acknowledged here and now, while WebKit keeps the JavaScript context
// it lent for the message; the answer goes back later, from whichever thread ends the command,
// as text through a call of the page's own function. Holding that context to build the answer
// in it afterwards is what must not happen: it is WebKit's, for this message only.
void acknowledge(WebKitScriptMessageReply* reply, JSCValue* message) {
  JSCValue* received = jsc_value_new_null(jsc_value_get_context(message));
  webkit_script_message_reply_return_value(reply, received);
  g_object_unref(received);
}

gboolean on_command_message(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer user_data) {
  auto* shell = static_cast<GtkShell*>(user_data);
  const std::string id = jsc_value_is_object(message) ? read_string_property(message, "id") : "";
  if (id.empty()) {
    webkit_script_message_reply_return_error_message(reply, "malformed command call");
    return TRUE;
  }
  acknowledge(reply, message);
  const std::string key = read_string_property(message, "cmd");
  const std::string args = read_string_property(message, "args");
  const auto answer = [shell, id](const Result<std::string>& outcome) {
    shell->call_page_function(kDeliverAnswerFunctionBody, id, wrapped_answer(outcome));
  };

  // The one window holds the one view, so the window's label stands for both labels.
  const char* page_uri = webkit_web_view_get_uri(shell->view());
  const std::string page = page_uri != nullptr ? page_uri : "";
  const std::string& label = shell->context().configuration.window.label;
  const platform::CallOrigin origin{.window_label = label,
                                    .webview_label = label,
                                    .page_url = page,
                                    .local_page = platform::is_app_url(page)};
  auto route = platform::check_command(commands::app_permission_set(), key, origin);
  if (!route) {
    answer(failure(route.error()));
    return TRUE;
  }
  const std::string arguments = args.empty() ? "{}" : args;
  bool handled = false;
  if (!route->facility) {
    handled = commands::invoke_handler(shell->app_handle(), route->command, arguments, answer);
  } else if (route->facility_name == "dialog") {
    handled = run_dialog(*shell, route->command, arguments, answer);
  } else {
    handled = app::invoke_facility_command(shell->app_handle(), commands::app_permission_set(),
                                           route->facility_name, route->command, arguments,
                                           answer);
  }
  if (!handled) answer(failure(commands::command_not_found_message(route->command)));
  return TRUE;
}

}  // namespace

void register_command_bridge(WebKitUserContentManager* content, GtkShell& shell) {
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kBridgeHandlerName, nullptr);
  const std::string signal =
      std::string("script-message-with-reply-received::") + kBridgeHandlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_command_message), &shell);

  // Only the app's own pages get the bridge object.
  const std::string app_pages = std::string(platform::kAppOrigin) + "/*";
  const char* allow_list[] = {app_pages.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      kBridgeScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace qv::desktop
