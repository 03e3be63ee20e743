// A label is found anywhere in the text ("现住址：" holds "住址："), in any ASCII case, and not
// inside a longer word. A messenger id follows its label after a colon, or after blanks when it
// looks like an id (digits or an underscore in it), so that "my WeChat is" teaches nothing; an
// address or a link needs the colon, and an address runs to the end of its line or the next
// field separator.
#include "pii/pii_labelled_lines.h"

#include <array>
#include <cstddef>
#include <string>

#include "support/ascii.h"

namespace qv::pii {
namespace {

struct Label {
  std::string_view text;
  std::string_view kind;
};

// Longer labels first, so that "微信号" is read whole rather than as "微信" and a "号".
constexpr std::array<Label, 17> kLabels = {{
    {"微信号", "contact"},
    {"WeChat ID", "contact"},
    {"WeChat", "contact"},
    {"Weixin", "contact"},
    {"微信", "contact"},
    {"QQ号", "contact"},
    {"QQ", "contact"},
    {"wx", "contact"},
    {"Website", "url"},
    {"LinkedIn", "url"},
    {"GitHub", "url"},
    {"个人网站", "url"},
    {"个人主页", "url"},
    {"博客", "url"},
    {"Address", "address"},
    {"住址", "address"},
    {"地址", "address"},
}};

constexpr std::array<std::string_view, 5> kFieldSeparators = {
    "|", "\xEF\xBD\x9C" /* ｜ */, "\xC2\xB7" /* · */, "\xE2\x80\xA2" /* • */, "\t"};
constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";  // ：

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_id_char(char c) {
  return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-' || c == '.' || c == '@' ||
         c == '+';
}

bool label_at(std::string_view text, std::size_t at, std::string_view label) {
  if (text.size() - at < label.size()) return false;
  const bool ascii = static_cast<unsigned char>(label[0]) < 0x80;
  if (!ascii) return text.substr(at, label.size()) == label;
  // Most positions fail on their first letter; only those are worth a lower-cased copy.
  if ((text[at] | 0x20) != (label[0] | 0x20)) return false;
  if (at > 0 && (is_ascii_letter(text[at - 1]) || is_ascii_digit(text[at - 1]))) return false;
  if (ascii_lowercase(std::string(text.substr(at, label.size()))) !=
      ascii_lowercase(std::string(label))) {
    return false;
  }
  const std::size_t after = at + label.size();
  return after == text.size() || !is_ascii_letter(text[after]);
}

// Blanks and Markdown emphasis between a label and its value, with at most one colon among
// them; where the value starts and whether a colon was met.
std::size_t skip_to_value(std::string_view text, std::size_t at, bool& colon) {
  colon = false;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '*' || text[at] == '_') {
      ++at;
    } else if (!colon && text[at] == ':') {
      colon = true;
      ++at;
    } else if (!colon && text.substr(at, kFullWidthColon.size()) == kFullWidthColon) {
      colon = true;
      at += kFullWidthColon.size();
    } else {
      break;
    }
  }
  return at;
}

std::string_view id_value(std::string_view text, std::size_t at, bool colon) {
  std::size_t end = at;
  while (end < text.size() && is_id_char(text[end])) ++end;
  while (end > at && text[end - 1] == '.') --end;
  const std::string_view value = text.substr(at, end - at);
  if (colon) return value.size() >= 2 ? value : std::string_view();
  const bool id_like = value.find_first_of("0123456789_") != std::string_view::npos;
  return value.size() >= 5 && id_like ? value : std::string_view();
}

// A link after its label runs to the next blank or field separator.
std::string_view link_value(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && static_cast<unsigned char>(text[end]) > 0x20 && text[end] != '|') {
    ++end;
  }
  const std::string_view value = text.substr(at, end - at);
  return value.size() >= 4 ? value : std::string_view();
}

std::string_view address_value(std::string_view text, std::size_t at) {
  std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) end = text.size();
  for (const std::string_view separator : kFieldSeparators) {
    const std::size_t found = text.substr(0, end).find(separator, at);
    if (found != std::string_view::npos) end = found;
  }
  while (end > at && (text[end - 1] == ' ' || text[end - 1] == '*')) --end;
  const std::string_view value = text.substr(at, end - at);
  return value.size() >= 2 ? value : std::string_view();
}

}  // namespace

void learn_labelled_pii(PiiMasker& masker, std::string_view text) {
  if (!masker.enabled) return;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at + 1;
    for (const Label& label : kLabels) {
      if (!label_at(text, at, label.text)) continue;
      bool colon = false;
      const std::size_t start = skip_to_value(text, at + label.text.size(), colon);
      std::string_view value;
      if (label.kind == "contact") {
        value = id_value(text, start, colon);
      } else if (colon) {
        value = label.kind == "url" ? link_value(text, start) : address_value(text, start);
      }
      if (!value.empty()) {
        (void)pii_placeholder_for(masker, value, label.kind);
        next = start + value.size();
      } else {
        next = at + label.text.size();
      }
      break;
    }
    at = next;
  }
}

}  // namespace qv::pii
