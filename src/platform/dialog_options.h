// What the page asks of the native dialogs (message box, open and save file choosers), read
// from the facility call's arguments, and the answers in the form the page expects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.h"

namespace qv::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct MessageDialogRequest {
  std::string message;
  std::optional<std::string> title;
};

struct OpenDialogOptions {
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
  std::optional<std::string> title;
};

struct SaveDialogOptions {
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;
  std::optional<std::string> title;
};

// Arguments: {message, title?} and {options: {...}}; unknown members are ignored, members of
// the wrong type fail with a message naming them.
Result<MessageDialogRequest> read_message_dialog_request(const nlohmann::ordered_json& args);
Result<OpenDialogOptions> read_open_dialog_options(const nlohmann::ordered_json& args);
Result<SaveDialogOptions> read_save_dialog_options(const nlohmann::ordered_json& args);

// null when cancelled; one path as a string, or a list of paths when several may be chosen.
nlohmann::ordered_json open_dialog_answer(const OpenDialogOptions& options,
                                          const std::vector<std::string>& chosen);
nlohmann::ordered_json save_dialog_answer(const std::optional<std::string>& chosen);

// The chooser's title when the page gives none, in the stored interface language (Chinese
// unless it is English).
std::string default_chooser_title(bool saving, std::string_view locale);

}  // namespace qv::platform
