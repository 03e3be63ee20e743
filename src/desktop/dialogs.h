// The native dialogs the page may ask for: a message box (window.alert) and the open and save
// file choosers. Each answers through the reply once the user is done; the message box
// answers at once, since the page does not wait for it to close.
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/gtk_shell.h"
#include "support/result.h"

namespace qv::desktop {

using DialogReply = std::function<void(Result<nlohmann::ordered_json>)>;

// `command` is the name after "plugin:dialog|". False, without replying, for a dialog command
// this shell does not provide.
bool run_dialog_command(GtkShell& shell, std::string_view command,
                        const nlohmann::ordered_json& args, DialogReply reply);

}  // namespace qv::desktop
