/*
 * Decides from the message list whether the user asked for polishing. One pass looks for a tool
 * answer, which settles the matter at once, and remembers the latest user message. That message's
 * text is then gathered, cut before the resume context and searched for the two trigger words.
 */
#include "ai/resume_tool_forcing.h"

#include <string>
#include <string_view>

#include "support/unicode_lowercase.h"

namespace qv::ai {
namespace {

bool has_tool_answer(const JsonValue& message) {
  // A missing role reads as null, which differs from "tool", so such a message is not taken for an
  // answer.
  if (message.value("role", JsonValue()) == "tool") return true;
  const auto content = message.find("content");
  if (content == message.end() || !content->is_array()) return false;
  for (const JsonValue& part : *content) {
    if (part.is_object() && part.value("type", JsonValue()) == "tool_result") return true;
  }
  return false;
}

// Joins the text parts with line breaks, preferring "text" to "content" in each. Parts "fix", an
// image and "polish" give "fix\npolish", so words of neighbouring parts do not run together.
std::string message_text(const JsonValue& message) {
  const auto content = message.find("content");
  if (content == message.end()) return {};
  if (content->is_string()) return content->get<std::string>();
  if (!content->is_array()) return {};
  std::string text;
  bool first = true;
  for (const JsonValue& part : *content) {
    if (!part.is_object()) continue;
    const JsonValue* piece = nullptr;
    if (auto found = part.find("text"); found != part.end() && found->is_string()) {
      piece = &*found;
    } else if (found = part.find("content"); found != part.end() && found->is_string()) {
      piece = &*found;
    }
    if (!piece) continue;
    if (!first) text += '\n';
    text += piece->get_ref<const std::string&>();
    first = false;
  }
  return text;
}

// Bytes outside ASCII are not word bytes, so "请polish一下" still holds the whole word.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "polish" standing alone, not inside "polished" or "unpolish".
bool contains_word(std::string_view text, std::string_view word) {
  // A rejected hit moves the search on by one byte: in "unpolish polish" the hit at 2 fails and
  // the one at 9 succeeds.
  for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !is_word_byte(text[at - 1]);
    const std::size_t end = at + word.size();
    const bool ends = end == text.size() || !is_word_byte(text[end]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

bool should_force_replace_tool(const std::vector<JsonValue>& messages) {
  const JsonValue* last_user = nullptr;
  for (const JsonValue& message : messages) {
    if (!message.is_object()) continue;
    if (has_tool_answer(message)) return false;
    if (message.value("role", JsonValue()) == "user") last_user = &message;
  }
  if (!last_user) return false;
  std::string text = message_text(*last_user);
  // The resume context below the request quotes the resume itself, whose words ask nothing.
  if (auto cut = text.find("\n\nResume context:"); cut != std::string::npos) text.resize(cut);
  if (text.find("润色") != std::string::npos) return true;
  auto lowered = support::lowercase_unicode(text);
  // When lowercasing yields no text, the choice stays with the model.
  return lowered && contains_word(*lowered, "polish");
}

}  // namespace qv::ai
