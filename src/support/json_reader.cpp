#include "support/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace qv {
namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";

bool is_whitespace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > n) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    i += length;
  }
  return true;
}

JsonValue value_of_number(const JsonNumber& number) {
  if (const auto* u = std::get_if<std::uint64_t>(&number)) return JsonValue(*u);
  if (const auto* s = std::get_if<std::int64_t>(&number)) return JsonValue(*s);
  return JsonValue(std::get<double>(number));
}

std::string describe_number(const JsonNumber& number) {
  if (const auto* u = std::get_if<std::uint64_t>(&number)) return describe_found_unsigned(*u);
  if (const auto* s = std::get_if<std::int64_t>(&number)) return describe_found_signed(*s);
  return describe_found_float(std::get<double>(number));
}

}  // namespace

// The text is walked by these helpers, named for what they do to the read index:
// peek (look, keep), consume (step over the byte looked at), next (look and step).
class JsonTextScanner {
 public:
  explicit JsonTextScanner(JsonTextReader& reader) : r_(reader) {}

  std::optional<unsigned char> peek() const {
    if (r_.index_ >= r_.text_.size()) return std::nullopt;
    return static_cast<unsigned char>(r_.text_[r_.index_]);
  }
  unsigned char peek_or_null() const { return peek().value_or(0); }
  std::optional<unsigned char> next() {
    auto c = peek();
    if (c) ++r_.index_;
    return c;
  }

  JsonReadStatus ident(std::string_view rest) {
    for (char expected : rest) {
      auto c = next();
      if (!c) return std::unexpected(r_.error_here(std::string(kEofValue)));
      if (*c != static_cast<unsigned char>(expected)) {
        return std::unexpected(r_.error_here("expected ident"));
      }
    }
    return {};
  }

  // After the sign (if any): digits, fraction, exponent.
  JsonReadResult<JsonNumber> number(bool positive) {
    const std::size_t start = positive ? r_.index_ : r_.index_ - 1;
    auto first = next();
    if (!first) return std::unexpected(r_.error_here(std::string(kEofValue)));
    bool all_zero = *first == '0';
    if (*first == '0') {
      if (is_digit(peek_or_null()))
        return std::unexpected(r_.error_at_next(std::string(kInvalidNumber)));
    } else if (is_digit(*first)) {
      while (is_digit(peek_or_null())) ++r_.index_;
    } else {
      return std::unexpected(r_.error_here(std::string(kInvalidNumber)));
    }
    const std::size_t integer_end = r_.index_;
    bool is_float = false;
    if (peek_or_null() == '.') {
      is_float = true;
      ++r_.index_;
      std::size_t digits = 0;
      while (is_digit(peek_or_null())) {
        if (peek_or_null() != '0') all_zero = false;
        ++r_.index_;
        ++digits;
      }
      if (digits == 0) {
        return std::unexpected(r_.error_at_next(std::string(peek() ? kInvalidNumber : kEofValue)));
      }
    }
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
      is_float = true;
      ++r_.index_;
      bool positive_exponent = true;
      if (peek_or_null() == '+' || peek_or_null() == '-') {
        positive_exponent = peek_or_null() == '+';
        ++r_.index_;
      }
      auto c = next();
      if (!c) return std::unexpected(r_.error_here(std::string(kEofValue)));
      if (!is_digit(*c)) return std::unexpected(r_.error_here(std::string(kInvalidNumber)));
      std::int64_t exponent = *c - '0';
      while (is_digit(peek_or_null())) {
        exponent = exponent * 10 + (peek_or_null() - '0');
        ++r_.index_;
        if (exponent > std::numeric_limits<std::int32_t>::max()) {
          if (!all_zero && positive_exponent) {
            return std::unexpected(r_.error_here("number out of range"));
          }
          while (is_digit(peek_or_null())) ++r_.index_;
          return JsonNumber(positive ? 0.0 : -0.0);
        }
      }
    }
    const std::string_view lexeme = r_.text_.substr(start, r_.index_ - start);
    if (!is_float) {
      const std::string_view digits = r_.text_.substr(positive ? start : start + 1,
                                                      integer_end - (positive ? start : start + 1));
      std::uint64_t magnitude = 0;
      auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      if (parsed.ec == std::errc()) {
        if (positive) return JsonNumber(magnitude);
        if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          return JsonNumber(-static_cast<std::int64_t>(magnitude));
        }
        if (magnitude == static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
          return JsonNumber(std::numeric_limits<std::int64_t>::min());
        }
      }
      // Too long for 64 bits: the value is kept as a float.
    }
    double value = 0;
    auto parsed = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; only overflow is refused.
      if (all_zero || magnitude_below_one(lexeme)) return JsonNumber(positive ? 0.0 : -0.0);
      return std::unexpected(r_.error_here("number out of range"));
    }
    if (!std::isfinite(value)) return std::unexpected(r_.error_here("number out of range"));
    return JsonNumber(value);
  }

  // Out-of-range decimal text is an underflow when its magnitude is below one.
  static bool magnitude_below_one(std::string_view lexeme) {
    auto e = lexeme.find_first_of("eE");
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
      auto digits = lexeme.substr(e + 1);
      bool negative = !digits.empty() && digits.front() == '-';
      if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
      std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
      if (negative) exponent = -exponent;
    }
    auto mantissa = lexeme.substr(0, e);
    if (!mantissa.empty() && mantissa.front() == '-') mantissa.remove_prefix(1);
    auto point = mantissa.find('.');
    std::string_view integer = mantissa.substr(0, point);
    std::int64_t magnitude = 0;
    auto first_nonzero = integer.find_first_not_of('0');
    if (first_nonzero != std::string_view::npos) {
      magnitude = static_cast<std::int64_t>(integer.size() - first_nonzero);
    } else if (point != std::string_view::npos) {
      auto fraction = mantissa.substr(point + 1);
      auto nonzero = fraction.find_first_not_of('0');
      magnitude = nonzero == std::string_view::npos ? 0 : -static_cast<std::int64_t>(nonzero);
    }
    return magnitude + exponent <= 0;
  }

  // After the opening quotation mark, up to and including the closing one.
  JsonReadResult<std::string> string_body() {
    std::string out;
    const std::string_view text = r_.text_;
    std::size_t run = r_.index_;
    while (true) {
      std::size_t i = r_.index_;
      while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++i;
      }
      r_.index_ = i;
      if (i == text.size()) return std::unexpected(r_.error_here(std::string(kEofString)));
      const auto c = static_cast<unsigned char>(text[i]);
      out.append(text.substr(run, i - run));
      ++r_.index_;
      if (c == '"') {
        if (!is_valid_utf8(out))
          return std::unexpected(r_.error_here("invalid unicode code point"));
        return out;
      }
      if (c != '\\') {
        return std::unexpected(
            r_.error_here("control character (\\u0000-\\u001F) found while parsing a string"));
      }
      if (auto escaped = escape(out); !escaped) return std::unexpected(escaped.error());
      run = r_.index_;
    }
  }

  // Same as string_body without keeping the text; escapes are checked only for their form.
  JsonReadStatus skip_string_body() {
    const std::string_view text = r_.text_;
    while (true) {
      std::size_t i = r_.index_;
      while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++i;
      }
      r_.index_ = i;
      if (i == text.size()) return std::unexpected(r_.error_here(std::string(kEofString)));
      const auto c = static_cast<unsigned char>(text[i]);
      ++r_.index_;
      if (c == '"') return {};
      if (c != '\\') {
        return std::unexpected(
            r_.error_here("control character (\\u0000-\\u001F) found while parsing a string"));
      }
      auto kind = next();
      if (!kind) return std::unexpected(r_.error_here(std::string(kEofString)));
      switch (*kind) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          break;
        case 'u':
          if (auto code = hex_escape(); !code) return std::unexpected(code.error());
          break;
        default:
          return std::unexpected(r_.error_here(std::string(kInvalidEscape)));
      }
    }
  }

  JsonReadStatus skip_number() {
    auto first = peek_or_null();
    if (first) ++r_.index_;
    if (first == '0') {
      if (is_digit(peek_or_null()))
        return std::unexpected(r_.error_at_next(std::string(kInvalidNumber)));
    } else if (is_digit(first)) {
      while (is_digit(peek_or_null())) ++r_.index_;
    } else {
      return std::unexpected(r_.error_here(std::string(kInvalidNumber)));
    }
    if (peek_or_null() == '.') {
      ++r_.index_;
      bool digit = false;
      while (is_digit(peek_or_null())) {
        ++r_.index_;
        digit = true;
      }
      if (!digit) return std::unexpected(r_.error_at_next(std::string(kInvalidNumber)));
    }
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
      ++r_.index_;
      if (peek_or_null() == '+' || peek_or_null() == '-') ++r_.index_;
      auto c = peek_or_null();
      if (c) ++r_.index_;
      if (!is_digit(c)) return std::unexpected(r_.error_here(std::string(kInvalidNumber)));
      while (is_digit(peek_or_null())) ++r_.index_;
    }
    return {};
  }

 private:
  JsonReadResult<std::uint32_t> hex_escape() {
    const std::string_view text = r_.text_;
    if (r_.index_ + 4 > text.size()) {
      r_.index_ = text.size();
      return std::unexpected(r_.error_here(std::string(kEofString)));
    }
    std::uint32_t code = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = hex_value(static_cast<unsigned char>(text[r_.index_]));
      ++r_.index_;
      if (digit < 0) return std::unexpected(r_.error_here(std::string(kInvalidEscape)));
      code = (code << 4) | static_cast<std::uint32_t>(digit);
    }
    return code;
  }

  // After the backslash.
  JsonReadStatus escape(std::string& out) {
    auto kind = next();
    if (!kind) return std::unexpected(r_.error_here(std::string(kEofString)));
    switch (*kind) {
      case '"':
        out.push_back('"');
        return {};
      case '\\':
        out.push_back('\\');
        return {};
      case '/':
        out.push_back('/');
        return {};
      case 'b':
        out.push_back('\b');
        return {};
      case 'f':
        out.push_back('\f');
        return {};
      case 'n':
        out.push_back('\n');
        return {};
      case 'r':
        out.push_back('\r');
        return {};
      case 't':
        out.push_back('\t');
        return {};
      case 'u':
        break;
      default:
        return std::unexpected(r_.error_here(std::string(kInvalidEscape)));
    }
    auto first = hex_escape();
    if (!first) return std::unexpected(first.error());
    if (*first >= 0xDC00 && *first <= 0xDFFF) {
      return std::unexpected(r_.error_here(std::string(kLoneSurrogate)));
    }
    if (*first < 0xD800 || *first > 0xDBFF) {
      append_utf8(out, *first);
      return {};
    }
    for (char expected : {'\\', 'u'}) {
      auto c = peek();
      if (!c) return std::unexpected(r_.error_here(std::string(kEofString)));
      ++r_.index_;
      if (*c != static_cast<unsigned char>(expected)) {
        return std::unexpected(r_.error_here("unexpected end of hex escape"));
      }
    }
    auto second = hex_escape();
    if (!second) return std::unexpected(second.error());
    if (*second < 0xDC00 || *second > 0xDFFF) {
      return std::unexpected(r_.error_here(std::string(kLoneSurrogate)));
    }
    append_utf8(out, 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00));
    return {};
  }

  JsonTextReader& r_;
};

JsonTextReader::JsonTextReader(std::string_view text) : text_(text) {}

std::optional<unsigned char> JsonTextReader::peek_after_whitespace() {
  while (index_ < text_.size() && is_whitespace(static_cast<unsigned char>(text_[index_]))) {
    ++index_;
  }
  if (index_ >= text_.size()) return std::nullopt;
  return static_cast<unsigned char>(text_[index_]);
}

void JsonTextReader::consume() { ++index_; }

JsonPosition JsonTextReader::position_of(std::size_t offset) const {
  const std::string_view before = text_.substr(0, offset);
  const auto last_line_feed = before.rfind('\n');
  const std::size_t start_of_line =
      last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
  const auto line_feeds = static_cast<std::size_t>(std::count(
      before.begin(), before.begin() + static_cast<std::ptrdiff_t>(start_of_line), '\n'));
  return JsonPosition{1 + line_feeds, offset - start_of_line};
}

JsonReadError JsonTextReader::error_here(std::string message) const {
  return JsonReadError{std::move(message), true, position_of(index_)};
}

JsonReadError JsonTextReader::error_at_next(std::string message) const {
  return JsonReadError{std::move(message), true, position_of(std::min(text_.size(), index_ + 1))};
}

JsonReadError JsonTextReader::with_position(JsonReadError error) const {
  if (!error.has_position) {
    error.has_position = true;
    error.position = position_of(index_);
  }
  return error;
}

JsonReadError JsonTextReader::invalid_type_at_next(std::string_view expected) {
  JsonTextScanner scan(*this);
  std::string found;
  switch (scan.peek_or_null()) {
    case 'n':
      consume();
      if (auto ok = scan.ident("ull"); !ok) return ok.error();
      found = "null";
      break;
    case 't':
      consume();
      if (auto ok = scan.ident("rue"); !ok) return ok.error();
      found = describe_found_bool(true);
      break;
    case 'f':
      consume();
      if (auto ok = scan.ident("alse"); !ok) return ok.error();
      found = describe_found_bool(false);
      break;
    case '-': {
      consume();
      auto number = scan.number(false);
      if (!number) return number.error();
      found = describe_number(*number);
      break;
    }
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
      auto number = scan.number(true);
      if (!number) return number.error();
      found = describe_number(*number);
      break;
    }
    case '"': {
      consume();
      auto text = scan.string_body();
      if (!text) return text.error();
      found = describe_found_string(*text);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      return error_at_next(std::string(kExpectedValue));
  }
  return with_position(JsonReadError{invalid_type_message(found, expected)});
}

JsonReadResult<std::string> JsonTextReader::read_string(std::string_view expected) {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  if (*peek != '"') return std::unexpected(invalid_type_at_next(expected));
  consume();
  return JsonTextScanner(*this).string_body();
}

JsonReadResult<bool> JsonTextReader::read_bool(std::string_view expected) {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  JsonTextScanner scan(*this);
  if (*peek == 't') {
    consume();
    if (auto ok = scan.ident("rue"); !ok) return std::unexpected(ok.error());
    return true;
  }
  if (*peek == 'f') {
    consume();
    if (auto ok = scan.ident("alse"); !ok) return std::unexpected(ok.error());
    return false;
  }
  return std::unexpected(invalid_type_at_next(expected));
}

JsonReadResult<JsonNumber> JsonTextReader::read_number(std::string_view expected) {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  if (*peek == '-') {
    consume();
    return JsonTextScanner(*this).number(false);
  }
  if (is_digit(*peek)) return JsonTextScanner(*this).number(true);
  return std::unexpected(invalid_type_at_next(expected));
}

JsonReadResult<bool> JsonTextReader::read_null_if_present() {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  if (*peek != 'n') return false;
  consume();
  if (auto ok = JsonTextScanner(*this).ident("ull"); !ok) return std::unexpected(ok.error());
  return true;
}

JsonReadResult<JsonValue> JsonTextReader::read_any_value() {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  JsonTextScanner scan(*this);
  switch (*peek) {
    case 'n':
      consume();
      if (auto ok = scan.ident("ull"); !ok) return std::unexpected(ok.error());
      return JsonValue(nullptr);
    case 't':
      consume();
      if (auto ok = scan.ident("rue"); !ok) return std::unexpected(ok.error());
      return JsonValue(true);
    case 'f':
      consume();
      if (auto ok = scan.ident("alse"); !ok) return std::unexpected(ok.error());
      return JsonValue(false);
    case '"': {
      consume();
      auto text = scan.string_body();
      if (!text) return std::unexpected(text.error());
      return JsonValue(std::move(*text));
    }
    case '[': {
      if (auto entered = enter_container(); !entered) return std::unexpected(entered.error());
      JsonValue array = JsonValue::array();
      bool first = true;
      JsonReadStatus status;
      while (status) {
        auto more = next_element(first);
        if (!more) {
          status = std::unexpected(more.error());
        } else if (!*more) {
          break;
        } else if (auto element = read_any_value(); element) {
          array.push_back(std::move(*element));
        } else {
          status = std::unexpected(element.error());
        }
      }
      leave_container();
      auto closed = close_array();
      if (!status) return std::unexpected(status.error());
      if (!closed) return std::unexpected(closed.error());
      return array;
    }
    case '{': {
      if (auto entered = enter_container(); !entered) return std::unexpected(entered.error());
      JsonValue object = JsonValue::object();
      bool first = true;
      JsonReadStatus status;
      while (status) {
        auto name = next_member_name(first);
        if (!name) {
          status = std::unexpected(name.error());
        } else if (!*name) {
          break;
        } else if (status = read_colon(); status) {
          auto member = read_any_value();
          if (member) {
            object[std::move(**name)] = std::move(*member);
          } else {
            status = std::unexpected(member.error());
          }
        }
      }
      leave_container();
      auto closed = close_object();
      if (!status) return std::unexpected(status.error());
      if (!closed) return std::unexpected(closed.error());
      return object;
    }
    default:
      break;
  }
  if (*peek == '-') {
    consume();
    auto number = scan.number(false);
    if (!number) return std::unexpected(number.error());
    return value_of_number(*number);
  }
  if (is_digit(*peek)) {
    auto number = scan.number(true);
    if (!number) return std::unexpected(number.error());
    return value_of_number(*number);
  }
  return std::unexpected(error_at_next(std::string(kExpectedValue)));
}

// Iterative, so that a skipped value of any depth costs no stack.
JsonReadStatus JsonTextReader::skip_value() {
  JsonTextScanner scan(*this);
  std::string frames;
  bool after_comma = false;
  while (true) {
    auto peek = peek_after_whitespace();
    if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
    if (after_comma && *peek == ']') return std::unexpected(error_at_next("trailing comma"));
    char opened = 0;
    switch (*peek) {
      case 'n':
        consume();
        if (auto ok = scan.ident("ull"); !ok) return ok;
        break;
      case 't':
        consume();
        if (auto ok = scan.ident("rue"); !ok) return ok;
        break;
      case 'f':
        consume();
        if (auto ok = scan.ident("alse"); !ok) return ok;
        break;
      case '-':
        consume();
        if (auto ok = scan.skip_number(); !ok) return ok;
        break;
      case '"':
        consume();
        if (auto ok = scan.skip_string_body(); !ok) return ok;
        break;
      case '[':
      case '{':
        opened = static_cast<char>(*peek);
        consume();
        break;
      default:
        if (is_digit(*peek)) {
          if (auto ok = scan.skip_number(); !ok) return ok;
          break;
        }
        return std::unexpected(error_at_next(std::string(kExpectedValue)));
    }
    char frame = opened;
    bool accept_comma = false;
    after_comma = false;
    if (opened == 0) {
      if (frames.empty()) return {};
      frame = frames.back();
      frames.pop_back();
      accept_comma = true;
    }
    // Close every container that ends here, then stand at the next value.
    while (true) {
      auto c = peek_after_whitespace();
      if (!c) {
        return std::unexpected(error_at_next(std::string(frame == '[' ? kEofList : kEofObject)));
      }
      if (*c == ',' && accept_comma) {
        consume();
        after_comma = true;
        break;
      }
      const bool closes = (*c == ']' && frame == '[') || (*c == '}' && frame == '{');
      if (!closes) {
        if (accept_comma) {
          return std::unexpected(
              error_at_next(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
        }
        break;
      }
      consume();
      if (frames.empty()) return {};
      frame = frames.back();
      frames.pop_back();
      accept_comma = true;
    }
    if (frame == '{') {
      auto c = peek_after_whitespace();
      if (!c) return std::unexpected(error_at_next(std::string(kEofObject)));
      if (after_comma && *c == '}') return std::unexpected(error_at_next("trailing comma"));
      if (*c != '"') return std::unexpected(error_at_next("key must be a string"));
      consume();
      after_comma = false;
      if (auto ok = scan.skip_string_body(); !ok) return ok;
      if (auto ok = read_colon(); !ok) return ok;
    }
    frames.push_back(frame);
  }
}

JsonReadStatus JsonTextReader::enter_container() {
  if (--remaining_depth_ == 0) {
    return std::unexpected(error_at_next("recursion limit exceeded"));
  }
  consume();
  return {};
}

void JsonTextReader::leave_container() { ++remaining_depth_; }

JsonReadResult<std::optional<std::string>> JsonTextReader::next_member_name(bool& first) {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofObject)));
  if (*peek == '}') return std::optional<std::string>();
  if (*peek == ',' && !first) {
    consume();
    peek = peek_after_whitespace();
  } else if (first) {
    first = false;
  } else {
    return std::unexpected(error_at_next("expected `,` or `}`"));
  }
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  if (*peek == '"') {
    consume();
    auto name = JsonTextScanner(*this).string_body();
    if (!name) return std::unexpected(name.error());
    return std::optional<std::string>(std::move(*name));
  }
  if (*peek == '}') return std::unexpected(error_at_next("trailing comma"));
  return std::unexpected(error_at_next("key must be a string"));
}

JsonReadStatus JsonTextReader::read_colon() {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofObject)));
  if (*peek != ':') return std::unexpected(error_at_next("expected `:`"));
  consume();
  return {};
}

JsonReadStatus JsonTextReader::close_object() {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofObject)));
  if (*peek == '}') {
    consume();
    return {};
  }
  if (*peek == ',') return std::unexpected(error_at_next("trailing comma"));
  return std::unexpected(error_at_next("trailing characters"));
}

JsonReadResult<bool> JsonTextReader::next_element(bool& first) {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofList)));
  if (*peek == ']') return false;
  if (*peek == ',' && !first) {
    consume();
    peek = peek_after_whitespace();
  } else if (first) {
    first = false;
  } else {
    return std::unexpected(error_at_next("expected `,` or `]`"));
  }
  if (!peek) return std::unexpected(error_at_next(std::string(kEofValue)));
  if (*peek == ']') return std::unexpected(error_at_next("trailing comma"));
  return true;
}

JsonReadStatus JsonTextReader::close_array() {
  auto peek = peek_after_whitespace();
  if (!peek) return std::unexpected(error_at_next(std::string(kEofList)));
  if (*peek == ']') {
    consume();
    return {};
  }
  if (*peek == ',') {
    consume();
    auto after = peek_after_whitespace();
    if (after && *after == ']') return std::unexpected(error_at_next("trailing comma"));
  }
  return std::unexpected(error_at_next("trailing characters"));
}

JsonReadStatus JsonTextReader::finish() {
  if (peek_after_whitespace()) return std::unexpected(error_at_next("trailing characters"));
  return {};
}

Result<JsonValue> parse_json_text(std::string_view text) {
  JsonTextReader reader(text);
  auto value = reader.read_any_value();
  if (!value) return failure(reader.with_position(std::move(value).error()).text());
  if (auto finished = reader.finish(); !finished) return failure(finished.error().text());
  return std::move(*value);
}

}  // namespace qv
