// A path as a command argument names it: text that the system's calls will take, so it holds
// no NUL character. A NUL would end the name where the system reads it and leave the rest
// unread: "victim\u0000.pdf" would check one file and write, or remove, another.
#pragma once

#include <string>

#include "support/records/record_reader.h"

namespace qv {

struct PathText {
  std::string text;
};

// "invalid value: a path with a NUL character, expected a path without one"
std::string nul_in_path_message();

template <>
struct JsonTypeReader<PathText> {
  static JsonReadResult<PathText> from_value(const JsonValue& value) {
    return checked(JsonTypeReader<std::string>::from_value(value));
  }
  static JsonReadResult<PathText> from_text(JsonTextReader& in) {
    return checked(JsonTypeReader<std::string>::from_text(in));
  }

 private:
  static JsonReadResult<PathText> checked(JsonReadResult<std::string> text) {
    if (!text) return std::unexpected(std::move(text).error());
    if (text->find('\0') != std::string::npos) return json_read_failure(nul_in_path_message());
    return PathText{std::move(*text)};
  }
};

}  // namespace qv
