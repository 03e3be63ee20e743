#include "pii/pii_request_gate.h"

#include <functional>
#include <string>

#include "pii/pii_labelled_lines.h"
#include "pii/pii_stored_values.h"

namespace qv::pii {
namespace {

// Each text a message sends: a string content, or the text parts of a content with pictures.
void for_each_message_text(std::vector<JsonValue>& messages,
                           const std::function<void(std::string&)>& visit) {
  for (JsonValue& message : messages) {
    if (!message.is_object()) continue;
    auto content = message.find("content");
    if (content == message.end()) continue;
    if (content->is_string()) {
      visit(content->get_ref<std::string&>());
      continue;
    }
    if (!content->is_array()) continue;
    for (JsonValue& part : *content) {
      if (!part.is_object() || part.value("type", JsonValue()) != "text") continue;
      auto text = part.find("text");
      if (text != part.end() && text->is_string()) visit(text->get_ref<std::string&>());
    }
  }
}

}  // namespace

void mask_request_messages(PiiMasker& masker, std::vector<JsonValue>& messages,
                           const PiiRequestSources& sources) {
  if (!masker.enabled) return;
  learn_stored_pii(masker);
  // A first pass over every text teaches the masker what the request carries (the members of a
  // resume or profile written as JSON, what the detectors find) before a single text is masked.
  for_each_message_text(messages, [&](std::string& text) {
    if (sources.imported_resume) learn_labelled_pii(masker, text);
    (void)mask_pii_in_text(masker, text);
  });
  const std::vector<JsonValue> unmasked = messages;
  mask_message_contents(masker, messages);
  // The stored profile teaches values a request may never mention: the note is for requests
  // that carry a placeholder.
  if (messages != unmasked) add_pii_placeholder_note(messages);
}

}  // namespace qv::pii
