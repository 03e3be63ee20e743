// The masker of one request: its table of masked values, the chat messages it rewrites and
// the note that tells the model what the placeholders are.
#include "pii/pii_masking.h"

#include <cstddef>
#include <string>
#include <utility>

#include "pii/pii_held_values.h"
#include "platform/paths.h"
#include "workspace/settings_store.h"

namespace qv::pii {

PiiMasker load_pii_masker() {
  PiiMasker masker;
  // Masking stays on whenever the user's choice cannot be read: sending personal data because a
  // settings file is broken would be the worse failure.
  auto root = platform::resolve_workspace_root();
  if (!root) return masker;
  auto settings = workspace::load_workspace_settings(*root);
  if (settings) masker.enabled = settings->privacy.mask_enabled;
  return masker;
}

std::string pii_placeholder_for(PiiMasker& masker, std::string_view text, std::string_view kind) {
  std::size_t number = 0;
  while (number < masker.entries.size() && masker.entries[number].value != text) ++number;
  if (number == masker.entries.size()) {
    masker.entries.push_back(PiiEntry{
        .kind = std::string(kind), .value = std::string(text), .held = identifies_a_person(text)});
  }
  // A value met again keeps the kind it was first masked with.
  return "[[PII:" + masker.entries[number].kind + ":" + std::to_string(number + 1) + "]]";
}

void mask_message_contents(PiiMasker& masker, std::vector<JsonValue>& messages) {
  for (JsonValue& message : messages) {
    if (!message.is_object()) continue;
    auto content = message.find("content");
    if (content == message.end()) continue;
    if (content->is_string()) {
      *content = mask_pii_in_text(masker, content->get_ref<const std::string&>());
      continue;
    }
    if (!content->is_array()) continue;
    // A prompt with pictures: its text parts are masked, the pictures go as they are.
    for (JsonValue& part : *content) {
      if (!part.is_object() || part.value("type", JsonValue()) != "text") continue;
      auto text = part.find("text");
      if (text != part.end() && text->is_string()) {
        *text = mask_pii_in_text(masker, text->get_ref<const std::string&>());
      }
    }
  }
}

void add_pii_placeholder_note(std::vector<JsonValue>& messages) {
  for (JsonValue& message : messages) {
    if (!message.is_object() || message.value("role", JsonValue()) != "system") continue;
    auto content = message.find("content");
    std::string text;
    if (content != message.end() && content->is_string()) text = content->get<std::string>();
    message["content"] = text + "\n\n" + std::string(kPiiPlaceholderNote);
    return;
  }
  JsonValue note = JsonValue::object();
  note["content"] = std::string(kPiiPlaceholderNote);
  note["role"] = "system";
  messages.insert(messages.begin(), std::move(note));
}

}  // namespace qv::pii
