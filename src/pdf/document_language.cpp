/*
 * Reads the lang attribute of a document's html tag by scanning text rather than parsing HTML, and
 * tells whether a language tag is Chinese, Japanese or Korean. Names are matched in a lowered
 * copy, while the value is cut from the original at the same offsets, so its case survives. That
 * works because lowering goes byte by byte and never changes the length.
 */
#include "pdf/document_language.h"

#include <algorithm>
#include <cctype>

namespace qv::pdf {
namespace {

// The cast matters for UTF-8 text: std::tolower is undefined for a negative char other than EOF.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The first "<html" that is the whole tag name, or npos.
std::size_t html_tag_start(const std::string& text) {
  // A longer name such as "<html5" is passed over and the search goes on behind it.
  for (std::size_t at = text.find("<html"); at != std::string::npos;
       at = text.find("<html", at + 1)) {
    const std::size_t after = at + 5;
    if (after == text.size() || is_space(text[after]) || text[after] == '>' || text[after] == '/') {
      return at;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string html_document_language(std::string_view html) {
  const std::string text = lowered(html);
  const std::size_t start = html_tag_start(text);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find('>', start);
  // Without a closing '>' the tag is taken to run to the end of the text.
  const std::string_view tag =
      std::string_view(html).substr(start, end == std::string::npos ? end : end - start);
  const std::string_view lowered_tag = std::string_view(text).substr(start, tag.size());
  for (std::size_t at = lowered_tag.find("lang"); at != std::string::npos;
       at = lowered_tag.find("lang", at + 1)) {
    // Only the attribute itself, not xml:lang's tail or a name that merely ends in "lang".
    if (at == 0 || !is_space(lowered_tag[at - 1])) continue;
    std::size_t value = at + 4;
    while (value < tag.size() && is_space(tag[value])) ++value;
    // A name that only begins with "lang", such as "language", has no '=' here, so the search
    // moves on to the next match.
    if (value >= tag.size() || tag[value] != '=') continue;
    ++value;
    while (value < tag.size() && is_space(tag[value])) ++value;
    if (value >= tag.size()) return {};
    const char quote = tag[value];
    if (quote == '"' || quote == '\'') {
      const std::size_t closing = tag.find(quote, value + 1);
      if (closing == std::string_view::npos) return {};
      // The text between the quotes is returned as written: lang="zh-CN" gives zh-CN. A missing
      // closing quote gives the empty string instead.
      return std::string(tag.substr(value + 1, closing - value - 1));
    }
    // An unquoted value ends at white space or a slash, so lang=en/ gives en.
    std::size_t stop = value;
    while (stop < tag.size() && !is_space(tag[stop]) && tag[stop] != '/') ++stop;
    return std::string(tag.substr(value, stop - value));
  }
  return {};
}

bool is_cjk_language(std::string_view language) {
  // Both separators are accepted, so "zh-CN" and "ZH_tw" give zh; with neither, the whole tag is
  // compared.
  const std::string primary = lowered(language.substr(0, language.find_first_of("-_")));
  return primary == "zh" || primary == "ja" || primary == "ko";
}

}  // namespace qv::pdf
