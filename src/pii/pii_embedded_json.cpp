/*
 * Masks a JSON object standing in free text by walking it twice from the same brace. The first
 * walk checks the syntax and collects the start positions of personal sections; these are sorted,
 * and the second walk looks them up while it copies unchanged stretches and splices in
 * replacements. If the first walk fails, nothing is masked, and the caller learns how far it read
 * and which complete objects it passed.
 */
#include "pii/pii_embedded_json.h"

#include <algorithm>
#include <vector>

#include "pii/pii_member_kinds.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"

namespace qv::pii {
namespace {

// As deep as the JSON reader goes; deeper text is scanned as free text.
constexpr int kEmbeddedNestingLimit = 127;

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Letters are included so that one run takes in true, null and 1.5e-3 alike.
bool is_scalar_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' ||
         c == '-' || c == '.';
}

// Adds no escapes, so the argument must hold no quote, backslash or control character.
std::string json_quoted(std::string_view ascii) { return "\"" + std::string(ascii) + "\""; }

// Walks one object of the text. The first walk only checks that an object stands there and
// notes which of its objects are personal-information sections (their "type" may follow their
// "content"); the second masks, replacing only the string values that change.
class EmbeddedJsonWalk {
 public:
  struct Span {
    std::size_t start;
    std::size_t end;
  };

  EmbeddedJsonWalk(PiiMasker& masker, std::string_view text, std::size_t start,
                   std::vector<std::size_t>& personal_sections, bool masking)
      : masker_(masker),
        text_(text),
        at_(start),
        copied_to_(start),
        personal_sections_(personal_sections),
        masking_(masking) {}

  // Expects at_ on the opening brace and leaves it just past the closing one. On failure at_ stays
  // where the walk gave up, which becomes the attempt's read_to. The outermost object has depth 1,
  // and arrays count towards the depth too.
  bool object(bool contact, int depth) {
    if (depth > kEmbeddedNestingLimit) return false;
    const std::size_t start = at_++;
    const bool personal = masking_ && std::ranges::binary_search(personal_sections_, start);
    bool marked = false;
    skip_space();
    // An empty object returns before it is recorded as whole; it holds nothing to mask.
    if (peek() == '}') return ++at_, true;
    while (true) {
      skip_space();
      std::string name;
      if (peek() != '"' || !string_literal(&name)) return false;
      skip_space();
      if (peek() != ':') return false;
      ++at_;
      skip_space();
      if (!masking_ && names_section_type(name) && peek() == '"') {
        std::string type;
        if (!string_literal(&type)) return false;
        marked = marked || type == kPersonalInfoSectionType;
      } else if (!masking_) {
        if (!value(std::nullopt, false, depth)) return false;
      } else {
        // The contact flag is inherited: once a member opens a contact object, everything nested
        // below it counts as contact data. The content member is compared by its raw name, the
        // others by the normalized key.
        const std::string key = normalize_pii_key(name);
        const bool member_contact =
            contact || opens_contact_object(key) || (personal && name == kSectionContentMember);
        if (!value(pii_member_kind(key, member_contact), member_contact, depth)) return false;
      }
      skip_space();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != '}') return false;
      ++at_;
      if (marked) personal_sections_.push_back(start);
      whole_objects_.push_back(Span{.start = start, .end = at_});
      return true;
    }
  }

  std::size_t position() const { return at_; }

  // The outermost of the objects the walk read whole, in order.
  std::vector<std::size_t> outermost_whole_objects() {
    // Objects are recorded as they close, inner before outer, so they are sorted by start first.
    // Spans 10-50, 20-30 and 60-80 give 10 and 60: the second starts before 50 and is already
    // covered.
    std::ranges::sort(whole_objects_, {}, &Span::start);
    std::vector<std::size_t> starts;
    std::size_t covered_to = 0;
    for (const Span& span : whole_objects_) {
      if (!starts.empty() && span.start < covered_to) continue;
      starts.push_back(span.start);
      covered_to = span.end;
    }
    return starts;
  }

  // The masked text from the start up to where the walk stands.
  std::string masked() {
    // Adds the unchanged tail after the last replacement, then moves the buffer out, so this is
    // called once, after the walk.
    out_.append(text_.substr(copied_to_, at_ - copied_to_));
    copied_to_ = at_;
    return std::move(out_);
  }

 private:
  // The NUL returned at the end of the text matches no expected character, so cut-off JSON fails
  // the ordinary checks.
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void skip_space() {
    while (at_ < text_.size() && is_json_space(text_[at_])) ++at_;
  }

  // Call this only once at_ is past the value being replaced, since copying resumes from at_. With
  // a value at 5 to 8, the text before 5 is copied, the replacement follows, and copying goes on
  // from 8.
  void replace(std::size_t begin, std::string_view replacement) {
    out_.append(text_.substr(copied_to_, begin - copied_to_));
    out_.append(replacement);
    copied_to_ = at_;
  }

  // The string literal at the walk's position, decoded into `decoded` unless that is null.
  bool string_literal(std::string* decoded) {
    const std::size_t begin = at_;
    bool escaped = false;
    std::size_t at = begin + 1;
    while (at < text_.size() && text_[at] != '"') {
      if (static_cast<unsigned char>(text_[at]) < 0x20) return false;
      // The character after a backslash is passed over, so an escaped quote does not end the
      // literal. Whether the escape is valid is left to the parser below.
      if (text_[at] == '\\') {
        escaped = true;
        ++at;
      }
      ++at;
    }
    // at_ has not moved yet, so an unterminated literal leaves read_to at its opening quote and
    // the text behind it is not skipped.
    if (at >= text_.size()) return false;
    at_ = at + 1;
    const std::string_view literal = text_.substr(begin, at_ - begin);
    if (decoded == nullptr) return !escaped || parse_json_text(literal).has_value();
    if (!escaped) {
      *decoded = std::string(literal.substr(1, literal.size() - 2));
      return true;
    }
    Result<JsonValue> parsed = parse_json_text(literal);
    if (!parsed || !parsed->is_string()) return false;
    *decoded = std::move(parsed->get_ref<std::string&>());
    return true;
  }

  // The kind applies to a string or number standing directly here. Objects and arrays receive only
  // the contact flag, so the strings in a list under a phone member are scanned as free text.
  bool value(std::optional<std::string_view> kind, bool contact, int depth) {
    const char c = peek();
    if (c == '{') return object(contact, depth + 1);
    if (c == '[') return array(contact, depth + 1);
    const std::size_t begin = at_;
    if (c == '"') {
      if (!masking_) return string_literal(nullptr);
      std::string text;
      if (!string_literal(&text)) return false;
      mask_string(begin, text, kind);
      return true;
    }
    while (at_ < text_.size() && is_scalar_char(text_[at_])) ++at_;
    const std::string_view scalar = text_.substr(begin, at_ - begin);
    if (scalar.empty()) return false;
    const bool number = scalar[0] == '-' || (scalar[0] >= '0' && scalar[0] <= '9');
    if (!number && scalar != "true" && scalar != "false" && scalar != "null") return false;
    // A phone or card number stored as a JSON number is as personal as its text.
    if (masking_ && number && kind)
      replace(begin, json_quoted(pii_placeholder_for(masker_, scalar, *kind)));
    return true;
  }

  void mask_string(std::size_t begin, const std::string& text,
                   std::optional<std::string_view> kind) {
    if (kind && !support::trim_unicode_whitespace(text).empty()) {
      replace(begin, json_quoted(pii_placeholder_for(masker_, text, *kind)));
      return;
    }
    std::string masked = mask_pii_in_text(masker_, text);
    if (masked != text) replace(begin, write_compact_json(JsonValue(std::move(masked))));
  }

  bool array(bool contact, int depth) {
    if (depth > kEmbeddedNestingLimit) return false;
    ++at_;
    skip_space();
    if (peek() == ']') return ++at_, true;
    while (true) {
      skip_space();
      if (!value(std::nullopt, contact, depth)) return false;
      skip_space();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != ']') return false;
      ++at_;
      return true;
    }
  }

  PiiMasker& masker_;
  std::string_view text_;
  std::size_t at_;
  std::size_t copied_to_;
  std::string out_;
  std::vector<std::size_t>& personal_sections_;
  bool masking_;
  std::vector<Span> whole_objects_;
};

}  // namespace

EmbeddedJsonAttempt mask_embedded_json_at(PiiMasker& masker, std::string_view text, std::size_t p) {
  std::vector<std::size_t> personal_sections;
  // The checking walk never uses the masker, so text that proves not to be an object hands out no
  // placeholders.
  EmbeddedJsonWalk check(masker, text, p, personal_sections, false);
  if (!check.object(false, 1)) {
    return {.found = std::nullopt,
            .read_to = std::max(check.position(), p + 1),
            .whole_objects_inside = check.outermost_whole_objects()};
  }
  // The binary search needs ascending starts, but an outer section is noted after the sections
  // inside it: an outer one at 0 and an inner one at 20 arrive as 20, 0.
  std::ranges::sort(personal_sections);
  EmbeddedJsonWalk walk(masker, text, p, personal_sections, true);
  // The result needs no check: this walk applies the same syntax tests to text the first walk
  // accepted.
  walk.object(false, 1);
  return {.found = EmbeddedJson{.masked = walk.masked(), .end = walk.position()},
          .read_to = walk.position(),
          .whole_objects_inside = {}};
}

}  // namespace qv::pii
