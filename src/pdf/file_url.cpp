#include "pdf/file_url.h"

#include <fmt/format.h>

#include <string_view>

#include "pdf/pdf_messages.h"
#include "support/utf8.h"

namespace qv::pdf {
namespace {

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
    return failure(fill_message(kFileUrlFailed, "path", path.native()));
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
    if (!support::is_valid_utf8(text)) {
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
