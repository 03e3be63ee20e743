// Masking is not built yet: every masker is disabled, so requests go out as written and answers
// come back as received. The detectors and the restoring replace this file.
#include "pii/pii_masking.h"

namespace qv::pii {

PiiMasker load_pii_masker() { return PiiMasker{.entries = {}, .enabled = false}; }

std::string pii_placeholder_for(PiiMasker&, std::string_view text, std::string_view) {
  return std::string(text);
}

std::string mask_pii_in_text(PiiMasker&, std::string_view text) { return std::string(text); }

std::string normalize_pii_key(std::string_view name) { return std::string(name); }

JsonValue mask_pii_json_if_enabled(PiiMasker&, const JsonValue& value) { return value; }

void mask_message_contents(PiiMasker&, std::vector<JsonValue>&) {}

void add_pii_placeholder_note(std::vector<JsonValue>&) {}

std::string restore_pii_placeholders(const PiiMasker&, std::string_view text, PiiRestore) {
  return std::string(text);
}

std::string restore_pii_stream_prefix(const PiiMasker&, std::string_view raw_answer) {
  return std::string(raw_answer);
}

JsonValue restore_pii_in_json(const PiiMasker&, const JsonValue& value) { return value; }

}  // namespace qv::pii
