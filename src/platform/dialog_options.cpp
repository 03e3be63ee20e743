/*
 * Reads the JSON arguments of the dialogs into typed requests and turns the user's choice back
 * into JSON. The open and save readers first find the options object and then take each member
 * through a small typed helper, and the first failure ends the reading. Absent and null members
 * both count as not given.
 */
#include "platform/dialog_options.h"

namespace qv::platform {
namespace {

using Json = nlohmann::ordered_json;

Result<std::optional<std::string>> optional_string(const Json& object, const char* key) {
  auto it = object.find(key);
  // Nothing is returned only for an absent or null member; an empty string in the JSON stays a
  // present, empty value.
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return failure(std::string("dialog option `") + key + "` must be a string");
  return std::optional<std::string>(it->get<std::string>());
}

Result<bool> optional_bool(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return false;
  if (!it->is_boolean()) return failure(std::string("dialog option `") + key + "` must be a boolean");
  return it->get<bool>();
}

Result<std::vector<FileFilter>> read_filters(const Json& options) {
  std::vector<FileFilter> filters;
  auto it = options.find("filters");
  if (it == options.end() || it->is_null()) return filters;
  if (!it->is_array()) return failure("dialog option `filters` must be a list");
  for (const Json& entry : *it) {
    if (!entry.is_object()) return failure("dialog option `filters` must hold objects");
    FileFilter filter;
    filter.name = QV_TRY(optional_string(entry, "name")).value_or("");
    auto extensions = entry.find("extensions");
    // Unlike `filters` itself, `extensions` that are missing or not a list raise no failure: the
    // filter is kept with an empty list. A list holding anything but strings does fail.
    if (extensions != entry.end() && extensions->is_array()) {
      for (const Json& extension : *extensions) {
        if (!extension.is_string()) return failure("filter extensions must be strings");
        filter.extensions.push_back(extension.get<std::string>());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

Result<const Json*> options_object(const Json& args) {
  // Static because its address is returned and must outlive the call. The other pointer returned
  // leads into args, so args must live as long as the result is used.
  static const Json empty = Json::object();
  if (!args.is_object()) return failure("dialog arguments must be an object");
  auto it = args.find("options");
  if (it == args.end() || it->is_null()) return &empty;
  if (!it->is_object()) return failure("dialog option `options` must be an object");
  return &*it;
}

}  // namespace

Result<MessageDialogRequest> read_message_dialog_request(const Json& args) {
  if (!args.is_object()) return failure("dialog arguments must be an object");
  MessageDialogRequest request;
  // A missing message becomes an empty string, while the title stays optional, so a caller can
  // tell that none was given.
  request.message = QV_TRY(optional_string(args, "message")).value_or("");
  request.title = QV_TRY(optional_string(args, "title"));
  return request;
}

Result<OpenDialogOptions> read_open_dialog_options(const Json& args) {
  const Json& options = *QV_TRY(options_object(args));
  OpenDialogOptions result;
  result.multiple = QV_TRY(optional_bool(options, "multiple"));
  result.directory = QV_TRY(optional_bool(options, "directory"));
  result.filters = QV_TRY(read_filters(options));
  result.default_path = QV_TRY(optional_string(options, "defaultPath"));
  result.title = QV_TRY(optional_string(options, "title"));
  return result;
}

Result<SaveDialogOptions> read_save_dialog_options(const Json& args) {
  const Json& options = *QV_TRY(options_object(args));
  SaveDialogOptions result;
  result.filters = QV_TRY(read_filters(options));
  result.default_path = QV_TRY(optional_string(options, "defaultPath"));
  result.title = QV_TRY(optional_string(options, "title"));
  return result;
}

Json open_dialog_answer(const OpenDialogOptions& options, const std::vector<std::string>& chosen) {
  // No choice gives null even when several files were allowed, not an empty list. With `multiple`
  // a single choice is still a list: "/a" gives ["/a"], and without it just "/a".
  if (chosen.empty()) return nullptr;
  if (options.multiple) return Json(chosen);
  return Json(chosen.front());
}

Json save_dialog_answer(const std::optional<std::string>& chosen) {
  // The parentheses matter: with braces nlohmann's JSON type may take the string as a one-element
  // list and build an array.
  return chosen ? Json(*chosen) : Json(nullptr);
}

std::string default_chooser_title(bool saving, std::string_view locale) {
  // A case-sensitive prefix test: "en" and "en-US" get the English title, while every other
  // locale, the empty one included, gets the Chinese one.
  if (locale.starts_with("en")) return saving ? "Save" : "Open";
  return saving ? "保存" : "打开";
}

}  // namespace qv::platform
