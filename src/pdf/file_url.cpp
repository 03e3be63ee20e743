#include "pdf/file_url.h"

#include <fmt/format.h>

#include <string_view>

namespace qv::pdf {
namespace {

bool is_valid_utf8(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    char32_t code_point = 0;
    if (lead < 0x80) {
      ++index;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code_point = lead & 0x07;
    } else {
      return false;
    }
    if (index + length > text.size()) {
      return false;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
      const auto next = static_cast<unsigned char>(text[index + offset]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code_point = (code_point << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[length] || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return false;
    }
    index += length;
  }
  return true;
}

bool needs_escape(unsigned char byte) {
  if (byte < 0x20 || byte >= 0x7F) {
    return true;
  }
  // The backslash is no separator in a local file name here, but the browser reads it as one
  // in a file URL, so it is escaped too.
  constexpr std::string_view kReserved = " \"#%<>?`{}/\\";
  return kReserved.find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

Result<std::string> file_url_from_path(const std::filesystem::path& path) {
  const auto unconvertible = [&] {
    return failure(fmt::format("failed to convert {} to a file URL", path.native()));
  };
  if (!path.is_absolute()) {
    return unconvertible();
  }
  std::string url = "file://";
  bool any_component = false;
  for (const std::filesystem::path& component : path.relative_path()) {
    const std::string& text = component.native();
    if (text.empty()) {
      continue;
    }
    if (!is_valid_utf8(text)) {
      return unconvertible();
    }
    url += '/';
    for (const char character : text) {
      const auto byte = static_cast<unsigned char>(character);
      if (needs_escape(byte)) {
        url += fmt::format("%{:02X}", byte);
      } else {
        url += character;
      }
    }
    any_component = true;
  }
  if (!any_component) {
    url += '/';
  }
  return url;
}

}  // namespace qv::pdf
