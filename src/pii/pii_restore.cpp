// Turning placeholders back into the values they stand for. A text that only looks like a
// placeholder (no number, a number the masker never gave, a broken shape) stays as written.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "pii/pii_masking.h"
#include "pii/placeholder_reader.h"
#include "support/ascii.h"

namespace qv::pii {
namespace {

bool is_kind_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The test runs before the multiplication, so `number` never wraps. With 64 bits the largest value
// is 18446744073709551615: at 1844674407370955161 a further 5 still fits and a further 6 sets
// `overflow`. The flag stays set while later digits are consumed, and placeholder_entry then
// refuses the number.
void take_digit(PlaceholderReader& reader, char c) {
  const auto digit = static_cast<std::uint64_t>(c - '0');
  if (reader.number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
    reader.overflow = true;
  } else {
    reader.number = reader.number * 10 + digit;
  }
  reader.phase = PlaceholderReader::Phase::digits;
}

// Reads a placeholder body from `at`; returns the position behind what it consumed.
std::size_t read_placeholder(PlaceholderReader& reader, std::string_view text, std::size_t at) {
  while (at < text.size() && !placeholder_decided(reader) &&
         read_placeholder_byte(reader, text[at])) {
    ++at;
  }
  // The text ran out before the shape was settled, so the end of the text decides it.
  if (!placeholder_decided(reader)) end_placeholder_text(reader);
  return at;
}

bool is_blank_byte(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank_byte(text[at])) ++at;
  return at;
}

bool pii_word_at(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    // Setting bit 0x20 folds ASCII capitals to small letters, so "PII", "Pii" and "pii" all match.
    if ((text[at + i] | 0x20) != "pii"[i]) return false;
  }
  return true;
}

// A placeholder the model copied in a near shape ("[[pii:phone:1]]", "[[PII: phone : 1 ]]"):
// its canonical text and where the near shape ends, when one starts at `at` ("[[").
std::optional<std::pair<std::string, std::size_t>> near_placeholder_at(std::string_view text,
                                                                        std::size_t at,
                                                                        std::size_t entries) {
  // The near shape is read strictly from left to right, with blanks allowed between its parts. For
  // "[[PII: phone : 1 ]]" the kind is "phone", the digits are "1", and the position returned is
  // 19, just behind the second bracket.
  std::size_t p = skip_blanks(text, at + 2);
  if (!pii_word_at(text, p)) return std::nullopt;
  p = skip_blanks(text, p + 3);
  if (p >= text.size() || text[p] != ':') return std::nullopt;
  p = skip_blanks(text, p + 1);
  const std::size_t kind_start = p;
  while (p < text.size() && is_kind_char(text[p])) ++p;
  const std::string_view kind = text.substr(kind_start, p - kind_start);
  p = skip_blanks(text, p);
  // The kind may be left out, as in "[[pii: 1]]"; only a kind that was written needs its own colon
  // before the number.
  if (!kind.empty()) {
    if (p >= text.size() || text[p] != ':') return std::nullopt;
    p = skip_blanks(text, p + 1);
  }
  const std::size_t digits_start = p;
  while (p < text.size() && is_ascii_digit(text[p])) ++p;
  if (p == digits_start) return std::nullopt;
  // The length test stands before std::stoul: nine digits reach at most 999999999, which fits an
  // unsigned long of 32 bits, so the conversion cannot throw. Leading zeros count towards the
  // nine.
  const std::string_view digits = text.substr(digits_start, p - digits_start);
  // Only a number the masker gave: anything else stays exactly as the model wrote it.
  if (digits.size() > 9 || std::stoul(std::string(digits)) == 0 ||
      std::stoul(std::string(digits)) > entries) {
    return std::nullopt;
  }
  p = skip_blanks(text, p);
  if (p >= text.size() || text[p] != ']') return std::nullopt;
  ++p;
  // A single closing bracket is enough here; the canonical text gets both either way.
  if (p < text.size() && text[p] == ']') ++p;
  std::string canonical = std::string(kPlaceholderOpening);
  if (!kind.empty()) canonical += std::string(kind) + ":";
  return std::pair{canonical + std::string(digits) + "]]", p};
}

// Near shapes rewritten to the canonical form, so that the final text and tool arguments never
// keep a placeholder the model only slightly misspelled.
std::string with_canonical_placeholders(std::string_view text, std::size_t entries) {
  // `at` is where the search goes on and `copied` is the end of the input already carried into
  // `out`. They differ while openings are skipped, and the text between them is copied at the next
  // rewrite or at the end.
  std::string out;
  std::size_t at = 0;
  std::size_t copied = 0;
  while ((at = text.find("[[", at)) != std::string_view::npos) {
    if (auto near = near_placeholder_at(text, at, entries)) {
      out.append(text.substr(copied, at - copied));
      out += near->first;
      at = copied = near->second;
      continue;
    }
    at += 2;
  }
  // A rewrite ends behind its own "[[", so `copied` is still zero only when nothing was rewritten.
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

}  // namespace

// Advances the reader by one byte and returns whether that byte belongs to the placeholder. For
// the body "phone:1]]" the phases run kind, number, digits, closing, finished. The second "]"
// finishes the shape and still returns true, while a byte that breaks or ends the shape returns
// false and is left for the caller to treat as ordinary text.
bool read_placeholder_byte(PlaceholderReader& reader, char c) {
  using Phase = PlaceholderReader::Phase;
  switch (reader.phase) {
    case Phase::kind:
      if (is_kind_char(c)) {
        reader.kind_read = true;
        return true;
      }
      if (c == ':') {
        reader.colon = true;
        reader.phase = Phase::number;
        return true;
      }
      // Without a kind the number may follow the opening at once.
      if (is_ascii_digit(c) && !reader.kind_read) {
        take_digit(reader, c);
        return true;
      }
      reader.phase = Phase::rejected;
      return false;
    case Phase::number:
      if (is_ascii_digit(c)) {
        take_digit(reader, c);
        return true;
      }
      reader.phase = Phase::rejected;
      return false;
    case Phase::digits:
      if (is_ascii_digit(c)) {
        take_digit(reader, c);
        return true;
      }
      if (c == ']') {
        reader.brackets = 1;
        reader.phase = Phase::closing;
        return true;
      }
      // The number ended without a bracket, so `brackets` keeps its earlier value;
      // placeholder_entry refuses a count of zero in the strict form and accepts it in the lenient
      // one.
      reader.phase = Phase::finished;
      return false;
    case Phase::closing:
      reader.phase = Phase::finished;
      if (c == ']') {
        reader.brackets = 2;
        return true;
      }
      return false;
    case Phase::finished:
    case Phase::rejected:
      return false;
  }
  return false;
}

// Call this only while the reader is undecided, as both callers check first: a reader already in
// `finished` would become `rejected`.
void end_placeholder_text(PlaceholderReader& reader) {
  using Phase = PlaceholderReader::Phase;
  reader.phase = reader.phase == Phase::digits || reader.phase == Phase::closing ? Phase::finished
                                                                                 : Phase::rejected;
}

const PiiEntry* placeholder_entry(const PiiMasker& masker, const PlaceholderReader& reader,
                                  PiiRestore form) {
  if (reader.phase != PlaceholderReader::Phase::finished || reader.overflow) return nullptr;
  if (form == PiiRestore::strict && reader.brackets == 0) return nullptr;
  // Numbers start at 1 and entries at 0, so with three entries 1 to 3 are valid and 3 names
  // entries[2]. Zero must be refused before the subtraction below.
  if (reader.number == 0 || reader.number > masker.entries.size()) return nullptr;
  // The kind written in the placeholder is not compared: the number alone names the entry.
  return &masker.entries[reader.number - 1];
}

std::string restore_pii_placeholders(const PiiMasker& masker, std::string_view input,
                                     PiiRestore form) {
  if (!masker.enabled) return std::string(input);
  // The rewritten text is kept in a local of its own because `text` is only a view of it in the
  // lenient form.
  const std::string canonical =
      form == PiiRestore::lenient ? with_canonical_placeholders(input, masker.entries.size())
                                   : std::string();
  const std::string_view text = form == PiiRestore::lenient ? std::string_view(canonical) : input;
  if (text.find(kPlaceholderOpening) == std::string_view::npos) return std::string(text);
  std::string restored;
  restored.reserve(text.size());
  std::size_t at = 0;
  for (;;) {
    const std::size_t opening = text.find(kPlaceholderOpening, at);
    if (opening == std::string_view::npos) break;
    restored.append(text.substr(at, opening - at));
    PlaceholderReader reader;
    const std::size_t end = read_placeholder(reader, text, opening + kPlaceholderOpening.size());
    if (const PiiEntry* entry = placeholder_entry(masker, reader, form)) {
      // The value goes straight to the output and is not searched again, so a value that itself
      // looks like a placeholder is not expanded.
      restored += entry->value;
      at = end;
    } else {
      restored += kPlaceholderOpening;
      // Only the opening is passed over, not all the reader consumed, so the rest of the failed
      // shape is copied as written and a later opening is still found.
      at = opening + kPlaceholderOpening.size();
    }
  }
  restored.append(text.substr(at));
  return restored;
}

std::size_t partial_opening_length(std::string_view text) {
  // Starts one byte short of the whole opening, which the callers search for separately, and goes
  // from long to short so that the longest possible start is held back.
  for (std::size_t length = kPlaceholderOpening.size() - 1; length > 0; --length) {
    if (text.ends_with(kPlaceholderOpening.substr(0, length))) return length;
  }
  return 0;
}

std::string restore_pii_stream_prefix(const PiiMasker& masker, std::string_view raw_answer) {
  if (!masker.enabled || masker.entries.empty()) return std::string(raw_answer);
  std::size_t shown = raw_answer.size() - partial_opening_length(raw_answer);
  // Only the last opening can still be waiting for bytes; an earlier one already has another
  // opening behind it. If the last shape is incomplete, the cut moves back to it, which also
  // covers any partial opening at the end.
  const std::size_t last = raw_answer.rfind(kPlaceholderOpening);
  if (last != std::string_view::npos) {
    PlaceholderReader reader;
    read_placeholder(reader, raw_answer, last + kPlaceholderOpening.size());
    if (!placeholder_shape_complete(reader)) shown = last;
  }
  return restore_pii_placeholders(masker, raw_answer.substr(0, shown), PiiRestore::strict);
}

// Builds a new value and recurses through arrays and objects. Member names, numbers, booleans and
// null are kept as they are. Because parsed strings are restored rather than JSON text, a value
// holding a quote or backslash cannot break the syntax.
JsonValue restore_pii_in_json(const PiiMasker& masker, const JsonValue& value) {
  if (!masker.enabled) return value;
  if (value.is_string()) {
    return restore_pii_placeholders(masker, value.get_ref<const std::string&>(),
                                    PiiRestore::lenient);
  }
  if (value.is_array()) {
    JsonValue restored = JsonValue::array();
    for (const JsonValue& element : value) restored.push_back(restore_pii_in_json(masker, element));
    return restored;
  }
  if (!value.is_object()) return value;
  JsonValue restored = JsonValue::object();
  for (const auto& [name, member] : value.items())
    restored[name] = restore_pii_in_json(masker, member);
  return restored;
}

}  // namespace qv::pii
