/*
 * Reduces an HTML body to its visible text in one forward scan, without building a tree. Text
 * between tags is copied, and each tag, comment or unshown element is replaced by a space.
 * Character references stay as they are written.
 */
#include "jobs/page_shown_text.h"

#include <array>

#include "support/ascii.h"

namespace qv::jobs {
namespace {

// Parameters after ";" are ignored, and a missing or blank type is treated as HTML. Searching for
// "html" also accepts "application/xhtml+xml".
bool is_html(std::string_view content_type) {
  const std::string lower = ascii_lowercase(std::string(content_type));
  const std::string_view essence = std::string_view(lower).substr(0, lower.find(';'));
  return essence.find("html") != std::string_view::npos ||
         essence.find_first_not_of(" \t") == std::string_view::npos;
}

// Elements whose content is not shown as text.
constexpr std::array<std::string_view, 3> kUnshownElements = {"script", "style", "template"};

// Expects "<" at the given position. The character after the name is checked too, so "<styled>" is
// not taken for "<style>".
bool opens_element(std::string_view lower, std::size_t at, std::string_view name) {
  if (lower.compare(at + 1, name.size(), name) != 0) return false;
  const std::size_t after = at + 1 + name.size();
  return after >= lower.size() || lower[after] == '>' || lower[after] == '/' ||
         lower[after] == ' ' || lower[after] == '\t' || lower[after] == '\n' ||
         lower[after] == '\r';
}

}  // namespace

std::string page_shown_text(std::string_view body, std::string_view content_type) {
  if (!is_html(content_type)) return std::string(body);
  // Tags are searched in the lowercase copy while text is cut from the body, so offsets must mean
  // the same in both.
  const std::string lower = ascii_lowercase(std::string(body));
  std::string shown;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t open = body.find('<', at);
    shown.append(
        body.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at));
    if (open == std::string_view::npos) break;
    // "<" before anything but a name, "/", "!" or "?" is text ("salary < 5000").
    const char next = open + 1 < lower.size() ? lower[open + 1] : ' ';
    if (!((next >= 'a' && next <= 'z') || next == '/' || next == '!' || next == '?')) {
      shown.push_back('<');
      at = open + 1;
      continue;
    }
    std::size_t end = std::string::npos;
    if (lower.compare(open, 4, "<!--") == 0) {
      end = lower.find("-->", open + 4);
      if (end != std::string::npos) end += 3;
    } else {
      end = lower.find('>', open);
      if (end != std::string::npos) ++end;
      for (std::string_view name : kUnshownElements) {
        if (end == std::string::npos || !opens_element(lower, open, name)) continue;
        // Skips the content up to the matching end tag, so a "<" inside a script is not read as a
        // tag: "<script>a<b</script>x" gives " x".
        const std::size_t close = lower.find("</" + std::string(name), end);
        end = close == std::string::npos ? std::string::npos : lower.find('>', close);
        if (end != std::string::npos) ++end;
        break;
      }
    }
    // A tag left open runs to the end of the page: nothing after it is shown.
    if (end == std::string::npos) break;
    // Keeps words apart that only a tag separated: "a<br>b" becomes "a b", not "ab".
    shown.push_back(' ');
    at = end;
  }
  return shown;
}

}  // namespace qv::jobs
