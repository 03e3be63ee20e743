// Personal data kept from the model: each request's masker replaces phone numbers, e-mail
// addresses, identity and bank-card numbers, profile links and, inside JSON, values under
// personal-data member names by numbered placeholders such as [[PII:phone:1]], and turns the
// placeholders of the answer back into the real values. The table of real values lives only in
// the masker, in memory, for one request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json_value.h"

namespace qv::pii {

struct PiiEntry {
  std::string kind;
  std::string value;
};

struct PiiMasker {
  // Only ever appended to; an entry's number is its 1-based position.
  std::vector<PiiEntry> entries;
  // A disabled masker returns every input unchanged.
  bool enabled = true;
};

// A new masker, enabled unless the workspace settings turn masking off.
PiiMasker load_pii_masker();

std::string pii_placeholder_for(PiiMasker& masker, std::string_view text, std::string_view kind);
std::string mask_pii_in_text(PiiMasker& masker, std::string_view text);
std::string normalize_pii_key(std::string_view name);
JsonValue mask_pii_json_if_enabled(PiiMasker& masker, const JsonValue& value);
// Masks the "content" of every chat message in place.
void mask_message_contents(PiiMasker& masker, std::vector<JsonValue>& messages);
// Tells the model what the placeholders are; for a masker that holds at least one entry.
void add_pii_placeholder_note(std::vector<JsonValue>& messages);

enum class PiiRestore { strict, lenient };
std::string restore_pii_placeholders(const PiiMasker& masker, std::string_view text,
                                     PiiRestore form);
// The part of a streamed answer that can be shown, restored: an unfinished last placeholder
// waits for the rest of it.
std::string restore_pii_stream_prefix(const PiiMasker& masker, std::string_view raw_answer);
JsonValue restore_pii_in_json(const PiiMasker& masker, const JsonValue& value);

}  // namespace qv::pii
