/*
 * Fills {name} marks by scanning the message once from left to right, so text put in from a value
 * is never scanned for marks.
 */
#include "support/message_fill.h"

#include <algorithm>

namespace qv {

std::string fill_message(std::string_view message, std::string_view name, std::string_view value) {
  return fill_message(message, {{name, value}});
}

std::string fill_message(
    std::string_view message,
    std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
  std::string filled;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : message.find('}', open);
    // No complete mark is left; the rest is copied after the loop.
    if (close == std::string_view::npos) break;
    const std::string_view name = message.substr(open + 1, close - open - 1);
    filled.append(message.substr(at, open - at));
    const auto* part = parts.begin();
    while (part != parts.end() && part->first != name) ++part;
    // An unknown name keeps its mark, braces included; of parts with the same name the first wins.
    if (part != parts.end())
      filled.append(part->second);
    else
      filled.append(message.substr(open, close - open + 1));
    at = close + 1;
  }
  filled.append(message.substr(std::min(at, message.size())));
  return filled;
}

}  // namespace qv
