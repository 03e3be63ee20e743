// Turning placeholders back into the values they stand for. A text that only looks like a
// placeholder (no number, a number the masker never gave, a broken shape) stays as written.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "pii/pii_masking.h"
#include "pii/placeholder_reader.h"
#include "support/ascii.h"

namespace qv::pii {
namespace {

bool is_kind_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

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
  if (!placeholder_decided(reader)) end_placeholder_text(reader);
  return at;
}

}  // namespace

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

void end_placeholder_text(PlaceholderReader& reader) {
  using Phase = PlaceholderReader::Phase;
  reader.phase = reader.phase == Phase::digits || reader.phase == Phase::closing ? Phase::finished
                                                                                 : Phase::rejected;
}

const PiiEntry* placeholder_entry(const PiiMasker& masker, const PlaceholderReader& reader,
                                  PiiRestore form) {
  if (reader.phase != PlaceholderReader::Phase::finished || reader.overflow) return nullptr;
  if (form == PiiRestore::strict && reader.brackets == 0) return nullptr;
  if (reader.number == 0 || reader.number > masker.entries.size()) return nullptr;
  // The kind written in the placeholder is not compared: the number alone names the entry.
  return &masker.entries[reader.number - 1];
}

std::string restore_pii_placeholders(const PiiMasker& masker, std::string_view text,
                                     PiiRestore form) {
  if (!masker.enabled || text.find(kPlaceholderOpening) == std::string_view::npos) {
    return std::string(text);
  }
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
      restored += entry->value;
      at = end;
    } else {
      restored += kPlaceholderOpening;
      at = opening + kPlaceholderOpening.size();
    }
  }
  restored.append(text.substr(at));
  return restored;
}

std::size_t partial_opening_length(std::string_view text) {
  for (std::size_t length = kPlaceholderOpening.size() - 1; length > 0; --length) {
    if (text.ends_with(kPlaceholderOpening.substr(0, length))) return length;
  }
  return 0;
}

std::string restore_pii_stream_prefix(const PiiMasker& masker, std::string_view raw_answer) {
  if (!masker.enabled || masker.entries.empty()) return std::string(raw_answer);
  std::size_t shown = raw_answer.size() - partial_opening_length(raw_answer);
  const std::size_t last = raw_answer.rfind(kPlaceholderOpening);
  if (last != std::string_view::npos) {
    PlaceholderReader reader;
    read_placeholder(reader, raw_answer, last + kPlaceholderOpening.size());
    if (!placeholder_shape_complete(reader)) shown = last;
  }
  return restore_pii_placeholders(masker, raw_answer.substr(0, shown), PiiRestore::strict);
}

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
