#include "support/body_decoding.h"

#include <uchardet/uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <vector>

#include "support/file_messages.h"
#include "support/utf8.h"

namespace qv::support {
namespace {

struct LabelGroup {
  const char* decoder;  // the converter's name; "replacement" and "x-user-defined" are ours
  std::vector<std::string_view> labels;
};

// Every label of the Encoding Standard and the encoding it names.
const std::vector<LabelGroup>& label_groups() {
  static const std::vector<LabelGroup> groups = {
      {"UTF-8",
       {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
      {"ibm-866", {"866", "cp866", "csibm866", "ibm866"}},
      {"ISO-8859-2",
       {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2",
        "iso_8859-2:1987", "l2", "latin2"}},
      {"ISO-8859-3",
       {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3",
        "iso_8859-3:1988", "l3", "latin3"}},
      {"ISO-8859-4",
       {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4",
        "iso_8859-4:1988", "l4", "latin4"}},
      {"ISO-8859-5",
       {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595",
        "iso_8859-5", "iso_8859-5:1988"}},
      {"ISO-8859-6",
       {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114",
        "iso-8859-6", "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596",
        "iso_8859-6", "iso_8859-6:1987"}},
      {"ISO-8859-7",
       {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126",
        "iso8859-7", "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
      {"ISO-8859-8",
       {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138",
        "iso8859-8", "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual", "csiso88598i",
        "iso-8859-8-i", "logical"}},
      {"ISO-8859-10",
       {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
      {"ISO-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
      {"ISO-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
      {"ISO-8859-15",
       {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
      {"ISO-8859-16", {"iso-8859-16"}},
      {"KOI8-R", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
      {"KOI8-U", {"koi8-ru", "koi8-u"}},
      {"macintosh", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
      {"windows-874",
       {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
      {"windows-1250", {"cp1250", "windows-1250", "x-cp1250"}},
      {"windows-1251", {"cp1251", "windows-1251", "x-cp1251"}},
      {"windows-1252",
       {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1",
        "iso-ir-100", "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1",
        "us-ascii", "windows-1252", "x-cp1252"}},
      {"windows-1253", {"cp1253", "windows-1253", "x-cp1253"}},
      {"windows-1254",
       {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
        "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"}},
      {"windows-1255", {"cp1255", "windows-1255", "x-cp1255"}},
      {"windows-1256", {"cp1256", "windows-1256", "x-cp1256"}},
      {"windows-1257", {"cp1257", "windows-1257", "x-cp1257"}},
      {"windows-1258", {"cp1258", "windows-1258", "x-cp1258"}},
      {"x-mac-cyrillic", {"x-mac-cyrillic", "x-mac-ukrainian"}},
      // GBK is decoded by its superset, so GBK-only characters survive a "gb2312" label.
      {"GB18030",
       {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk",
        "iso-ir-58", "x-gbk", "gb18030"}},
      {"Big5-HKSCS", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
      {"EUC-JP", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
      {"ISO-2022-JP", {"csiso2022jp", "iso-2022-jp"}},
      {"windows-31j",
       {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j",
        "x-sjis"}},
      {"windows-949",
       {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987",
        "ks_c_5601-1989", "ksc5601", "ksc_5601", "windows-949"}},
      {"replacement",
       {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr",
        "replacement"}},
      {"UTF-16BE", {"unicodefffe", "utf-16be"}},
      {"UTF-16LE",
       {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
      {"x-user-defined", {"x-user-defined"}},
  };
  return groups;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trim_ascii(std::string_view text) {
  while (!text.empty() && is_ascii_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_space(text.back())) text.remove_suffix(1);
  return text;
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// ISO-8859-16 from 0xA0 on (below, the byte is its code point). ICU ships no converter for it,
// and a guess from the bytes picks a neighbouring Latin table that gets its letters wrong.
constexpr std::array<char16_t, 96> kIso8859_16High = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,
};

// The decoders this file implements itself instead of asking ICU.
bool is_own_decoder(std::string_view name) {
  return name == "replacement" || name == "x-user-defined" || name == "ISO-8859-16";
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Through ICU in pieces, so a long body never needs a second UTF-16 copy of itself.
std::string convert(std::string_view bytes, const char* decoder) {
  const std::string_view name(decoder);
  if (name == "replacement") return bytes.empty() ? "" : "\xEF\xBF\xBD";
  if (name == "x-user-defined") {
    std::string out;
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      append_utf8(out, b < 0x80 ? b : 0xF780 + (b - 0x80));
    }
    return out;
  }
  if (name == "ISO-8859-16") {
    std::string out;
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      append_utf8(out, b < 0xA0 ? b : kIso8859_16High[b - 0xA0]);
    }
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> source(ucnv_open(decoder, &status));
  // Callers ask only for converters found available; should one vanish, UTF-8 with
  // replacement still gives valid text.
  if (U_FAILURE(status)) return name == "UTF-8" ? std::string() : convert(bytes, "UTF-8");
  std::unique_ptr<UConverter, ConverterCloser> utf8(ucnv_open("UTF-8", &status));
  if (U_FAILURE(status)) return {};
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::array<char, 16384> buffer{};
  std::array<UChar, 4096> pivot{};
  UChar* pivot_source = pivot.data();
  UChar* pivot_target = pivot.data();
  const char* input = bytes.data();
  const char* const input_end = bytes.data() + bytes.size();
  bool reset = true;
  while (true) {
    char* target = buffer.data();
    status = U_ZERO_ERROR;
    ucnv_convertEx(utf8.get(), source.get(), &target, buffer.data() + buffer.size(), &input,
                   input_end, pivot.data(), &pivot_source, &pivot_target,
                   pivot.data() + pivot.size(), reset, true, &status);
    reset = false;
    out.append(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  return out;
}

// The encoding a <meta> inside the first 1024 bytes declares, read like a browser's prescan:
// <meta charset=…>, or http-equiv="content-type" with a content holding charset=….
std::optional<std::string> prescan_meta(std::string_view bytes) {
  const std::string head = lowered(bytes.substr(0, 1024));
  std::size_t at = 0;
  while ((at = head.find('<', at)) != std::string::npos) {
    if (head.compare(at, 4, "<!--") == 0) {
      const std::size_t end = head.find("-->", at + 4);
      if (end == std::string::npos) return std::nullopt;
      at = end + 3;
      continue;
    }
    if (head.compare(at, 5, "<meta") != 0 || at + 5 >= head.size() ||
        !(is_ascii_space(head[at + 5]) || head[at + 5] == '/')) {
      ++at;
      continue;
    }
    const std::size_t end = head.find('>', at);
    if (end == std::string::npos) return std::nullopt;
    std::string_view tag(head.data() + at + 5, end - at - 5);
    bool content_type_equiv = false;
    std::optional<std::string> charset;
    std::optional<std::string> from_content;
    while (!tag.empty()) {
      while (!tag.empty() && (is_ascii_space(tag.front()) || tag.front() == '/'))
        tag.remove_prefix(1);
      std::size_t name_end = 0;
      while (name_end < tag.size() && tag[name_end] != '=' && !is_ascii_space(tag[name_end]) &&
             tag[name_end] != '/') {
        ++name_end;
      }
      const std::string name(tag.substr(0, name_end));
      tag.remove_prefix(name_end);
      while (!tag.empty() && is_ascii_space(tag.front())) tag.remove_prefix(1);
      std::string value;
      if (!tag.empty() && tag.front() == '=') {
        tag.remove_prefix(1);
        while (!tag.empty() && is_ascii_space(tag.front())) tag.remove_prefix(1);
        if (!tag.empty() && (tag.front() == '"' || tag.front() == '\'')) {
          const char quote = tag.front();
          const std::size_t close = tag.find(quote, 1);
          value = std::string(tag.substr(1, close == std::string_view::npos ? close : close - 1));
          tag.remove_prefix(close == std::string_view::npos ? tag.size() : close + 1);
        } else {
          std::size_t value_end = 0;
          while (value_end < tag.size() && !is_ascii_space(tag[value_end])) ++value_end;
          value = std::string(tag.substr(0, value_end));
          tag.remove_prefix(value_end);
        }
      }
      if (name.empty()) break;
      if (name == "charset" && !charset) charset = value;
      if (name == "http-equiv" && value == "content-type") content_type_equiv = true;
      if (name == "content" && !from_content) from_content = charset_parameter(value);
    }
    std::optional<std::string> label =
        charset ? charset : (content_type_equiv ? from_content : std::nullopt);
    if (label) {
      if (auto encoding = encoding_for_label(*label)) {
        // A page cannot declare itself UTF-16 in bytes it could only read as ASCII.
        if (*encoding == "UTF-16BE" || *encoding == "UTF-16LE") return std::string("UTF-8");
        if (*encoding == "x-user-defined") return std::string("windows-1252");
        return encoding;
      }
    }
    at = end + 1;
  }
  return std::nullopt;
}

// A reply without a media type is read as a browser sniffs it: pages are served so too.
bool may_be_html(std::string_view content_type) {
  const std::string essence = lowered(trim_ascii(content_type.substr(0, content_type.find(';'))));
  return essence == "text/html" || essence.empty();
}

// A label this build can decode. A label the standard knows but whose converter is missing
// here counts as unknown: passing the bytes on as they are would hand out text that is not
// UTF-8.
std::optional<std::string> decodable(std::optional<std::string> encoding) {
  if (!encoding) return std::nullopt;
  if (is_own_decoder(*encoding)) return encoding;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(encoding->c_str(), &status));
  if (U_FAILURE(status)) return std::nullopt;
  return encoding;
}

struct DetectorCloser {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

// A stray broken byte or two in a page is no reason to refuse it.
constexpr std::size_t kTolerableReplacements = 3;

// Enough of a page for the guess; a body of megabytes adds time and no certainty.
constexpr std::size_t kDetectionBytes = 64 * 1024;

// A guess from the bytes, or nothing when the detector cannot place them.
std::optional<std::string> detected_encoding(std::string_view bytes) {
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorCloser> detector(uchardet_new());
  if (!detector) return std::nullopt;
  const std::string_view sample = bytes.substr(0, kDetectionBytes);
  if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) return std::nullopt;
  uchardet_data_end(detector.get());
  return decodable(encoding_for_label(uchardet_get_charset(detector.get())));
}

}  // namespace

std::optional<std::string> encoding_for_label(std::string_view label) {
  const std::string wanted = lowered(trim_ascii(label));
  for (const LabelGroup& group : label_groups()) {
    for (std::string_view known : group.labels) {
      if (known == wanted) return std::string(group.decoder);
    }
  }
  return std::nullopt;
}

std::optional<std::string> charset_parameter(std::string_view content_type) {
  const std::string lower = lowered(content_type);
  std::size_t at = 0;
  while ((at = lower.find("charset", at)) != std::string::npos) {
    std::size_t i = at + 7;
    while (i < lower.size() && is_ascii_space(lower[i])) ++i;
    if (i >= lower.size() || lower[i] != '=') {
      at = i;
      continue;
    }
    ++i;
    while (i < lower.size() && is_ascii_space(lower[i])) ++i;
    std::string_view rest(content_type.data() + i, content_type.size() - i);
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
      const char quote = rest.front();
      const std::size_t close = rest.find(quote, 1);
      if (close == std::string_view::npos) return std::nullopt;
      return std::string(rest.substr(1, close - 1));
    }
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ';' && !is_ascii_space(rest[end])) ++end;
    if (end == 0) return std::nullopt;
    return std::string(rest.substr(0, end));
  }
  return std::nullopt;
}

std::string decode_body(std::string_view bytes, std::string_view content_type) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return convert(bytes.substr(3), "UTF-8");
  if (bytes.starts_with("\xFE\xFF")) return convert(bytes.substr(2), "UTF-16BE");
  if (bytes.starts_with("\xFF\xFE")) return convert(bytes.substr(2), "UTF-16LE");
  std::optional<std::string> encoding;
  const std::optional<std::string> label = charset_parameter(content_type);
  if (label) encoding = decodable(encoding_for_label(*label));
  if (!encoding && may_be_html(content_type)) encoding = decodable(prescan_meta(bytes));
  // A label that names nothing decodable still says the sender did not mean UTF-8, and so do
  // unlabelled bytes that are not UTF-8 (pages of older sites name no charset at all): the bytes
  // are asked before UTF-8 is assumed.
  if (!encoding && (label || !is_valid_utf8(bytes))) encoding = detected_encoding(bytes);
  return convert(bytes, encoding ? encoding->c_str() : "UTF-8");
}

namespace {

bool is_shown_space(char32_t code_point) {
  return code_point == ' ' || code_point == '\t' || code_point == '\n' || code_point == '\r' ||
         code_point == '\f';
}

// What no text shows: control codes, and the replacement of a byte that was not understood.
bool is_unreadable_code(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) || code_point == 0xFFFD;
}

// What a single-byte table makes of the bytes of multi-byte text: Latin-1 letters and signs,
// and the punctuation windows-1252 puts at 0x80–0x9F.
bool is_single_byte_reading(char32_t code_point) {
  if (code_point >= 0xA0 && code_point <= 0x2FF) return true;
  constexpr char32_t kPunctuation[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C,
                                       0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026,
                                       0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};
  return std::find(std::begin(kPunctuation), std::end(kPunctuation), code_point) !=
         std::end(kPunctuation);
}

// Words of Latin languages hold one or two accented letters in a row; three or more in a row,
// again and again, is multi-byte text read a byte at a time.
constexpr std::size_t kMisreadRun = 3;
constexpr std::size_t kTolerableMisreadCharacters = 6;

}  // namespace

bool mostly_unreadable(std::string_view text) {
  std::size_t shown = 0;
  std::size_t unreadable = 0;
  std::size_t misread = 0;
  std::size_t run = 0;
  const auto close_run = [&] {
    if (run >= kMisreadRun) misread += run;
    run = 0;
  };
  for (std::size_t at = 0; at < text.size();) {
    char32_t code_point = 0;
    const std::size_t length = decode_utf8_at(text, at, code_point);
    // A malformed byte counts as the replacement it would become.
    if (length == 0) code_point = 0xFFFD;
    at += std::max<std::size_t>(length, 1);
    if (is_shown_space(code_point)) {
      close_run();
      continue;
    }
    ++shown;
    if (is_unreadable_code(code_point)) ++unreadable;
    if (is_single_byte_reading(code_point)) {
      ++run;
    } else {
      close_run();
    }
  }
  close_run();
  // A text that is nothing but what was not understood (a body in an encoding that decodes to
  // one replacement character) is unreadable however short.
  if (unreadable > 0 && (unreadable >= kTolerableReplacements || unreadable == shown) &&
      unreadable * 100 > shown) {
    return true;
  }
  return misread >= kTolerableMisreadCharacters && misread * 4 > shown;
}

namespace {

// UTF-16 without a byte-order mark shows itself by the zero bytes of its ASCII characters, all
// on one side of each pair; text in any other encoding holds no zero byte.
std::optional<const char*> utf16_by_zero_bytes(std::string_view bytes) {
  std::size_t even_zeros = 0;
  std::size_t odd_zeros = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\0') ++(at % 2 == 0 ? even_zeros : odd_zeros);
  }
  // Markdown and JSON are mostly ASCII: a quarter of the pairs at least hold a zero byte.
  const std::size_t enough = bytes.size() / 8;
  if (bytes.size() % 2 != 0 || even_zeros + odd_zeros <= enough) return std::nullopt;
  if (even_zeros == 0) return "UTF-16LE";
  if (odd_zeros == 0) return "UTF-16BE";
  return std::nullopt;
}

}  // namespace

Result<std::string> decode_text_file(std::string_view bytes) {
  std::string text;
  const bool marked = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") ||
                      bytes.starts_with("\xFF\xFE");
  if (const auto utf16 = marked ? std::nullopt : utf16_by_zero_bytes(bytes)) {
    text = convert(bytes, *utf16);
  } else {
    text = decode_body(bytes, "text/plain");
  }
  if (mostly_unreadable(text)) return failure(std::string(kUnreadableFileText));
  return text;
}

}  // namespace qv::support
