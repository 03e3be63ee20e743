/*
 * Runs the page's dialog commands with native GTK dialogs. Arguments are read into options first,
 * and bad ones are answered with a failure before any window appears. A file chooser returns at
 * once and replies later from its response handler, with a heap-allocated record carrying the
 * reply across the wait; a message box is answered as soon as it is shown.
 */
#include "desktop/dialogs.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_options.h"
#include "workspace/tray_settings.h"

namespace qv::desktop {
namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<platform::FileFilter>& filters) {
  for (const platform::FileFilter& wanted : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, wanted.name.c_str());
    for (const std::string& extension : wanted.extensions) {
      // Extensions come without a dot: "md" becomes the pattern "*.md".
      gtk_file_filter_add_pattern(filter, ("*." + extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// The suggested path: a folder to start in and, for saving, a file name to propose.
void apply_default_path(GtkFileChooser* chooser, const std::optional<std::string>& default_path,
                        bool propose_name) {
  // An empty path counts as no suggestion.
  if (!default_path || default_path->empty()) return;
  const std::filesystem::path path(*default_path);
  std::error_code ec;
  // The error-code form does not throw, so a missing or unreadable path simply counts as no
  // folder.
  if (std::filesystem::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  // For "/home/me/notes.md" with an existing "/home/me", the chooser starts in that folder and,
  // when saving, proposes "notes.md". If the folder does not exist, the name is still proposed.
  if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path(), ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  }
  if (propose_name) gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
}

// Lives from the command until the user answers. `open` matters only when `saving` is false.
struct PendingChooser {
  platform::OpenDialogOptions open;
  bool saving = false;
  DialogReply reply;
};

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes over the record allocated in `run_dialog_command`, so it is freed when this handler
  // ends. The handler must therefore run only once per dialog.
  std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
  std::vector<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    // GTK hands over both the list and its strings, so the names are copied and then all of it is
    // freed.
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = files; item != nullptr; item = item->next) {
      chosen.emplace_back(static_cast<char*>(item->data));
    }
    g_slist_free_full(files, g_free);
  }
  if (pending->saving) {
    // Any response other than accept leaves `chosen` empty, which becomes an answer without a
    // path.
    pending->reply(platform::save_dialog_answer(
        chosen.empty() ? std::nullopt : std::optional<std::string>(chosen.front())));
  } else {
    pending->reply(platform::open_dialog_answer(pending->open, chosen));
  }
  // A native chooser is not a widget that its parent window destroys, so the reference from its
  // creation is dropped here.
  g_object_unref(dialog);
}

void show_chooser(GtkShell& shell, GtkFileChooserAction action,
                  const std::optional<std::string>& title,
                  const std::vector<platform::FileFilter>& filters,
                  const std::optional<std::string>& default_path, PendingChooser* pending) {
  const std::string heading = title.value_or(
      platform::default_chooser_title(pending->saving, workspace::read_tray_locale()));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      heading.c_str(), GTK_WINDOW(shell.window()), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  add_filters(chooser, filters);
  apply_default_path(chooser, default_path, pending->saving);
  // GTK itself asks before an existing file is chosen for saving.
  if (pending->saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!pending->saving) gtk_file_chooser_set_select_multiple(chooser, pending->open.multiple);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // From here the handler owns `pending`, and the dialog outlives this function until the response
  // releases it.
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void show_message(GtkShell& shell, const platform::MessageDialogRequest& request) {
  // The message goes through "%s", so a percent sign in it, as in "50% done", is shown as text and
  // not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(shell.window()), GTK_DIALOG_MODAL,
                                             GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                                             request.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.value_or("Quorvane").c_str());
  // No reply depends on the button, so any response just destroys the box.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace

// Returns true for a command it knows, even if its arguments were refused, because `reply` has
// then carried the error. False means `reply` was not used, and the caller must answer.
bool run_dialog_command(GtkShell& shell, std::string_view command,
                        const nlohmann::ordered_json& args, DialogReply reply) {
  if (command == "message") {
    auto request = platform::read_message_dialog_request(args);
    if (!request) {
      reply(failure(request.error()));
    } else {
      show_message(shell, *request);
      reply(nlohmann::ordered_json(nullptr));
    }
    return true;
  }
  if (command == "open") {
    auto options = platform::read_open_dialog_options(args);
    if (!options) {
      reply(failure(options.error()));
      return true;
    }
    // The options are copied into the record because `options` is still read below and is gone
    // before the user answers.
    auto* pending = new PendingChooser{*options, false, std::move(reply)};
    const GtkFileChooserAction action =
        options->directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    show_chooser(shell, action, options->title, options->filters, options->default_path, pending);
    return true;
  }
  if (command == "save") {
    auto options = platform::read_save_dialog_options(args);
    if (!options) {
      reply(failure(options.error()));
      return true;
    }
    // Saving leaves the open options empty, and the flag makes the response handler use the save
    // form of the answer.
    auto* pending = new PendingChooser{{}, true, std::move(reply)};
    show_chooser(shell, GTK_FILE_CHOOSER_ACTION_SAVE, options->title, options->filters,
                 options->default_path, pending);
    return true;
  }
  return false;
}

}  // namespace qv::desktop
