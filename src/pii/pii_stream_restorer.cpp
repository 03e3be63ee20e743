/*
 * Restores placeholders in an answer that arrives in pieces, by keeping undecided bytes in
 * `pending` and appending decided ones to `restored`. A piece is either appended directly, when
 * nothing is waiting and it holds no "[", or joined to `pending` and settled by a loop that
 * alternates between searching for an opening and feeding the reader. The reader's state survives
 * between calls, so a placeholder may be split at any byte. `visible` then limits how much of
 * `restored` the caller gets.
 */
#include "pii/pii_stream_restorer.h"

#include <algorithm>

namespace qv::pii {
namespace {

// Settles what the pending bytes decide and keeps the undecided rest pending.
void settle_pending(PiiStreamRestorer& restorer) {
  const PiiMasker& masker = *restorer.masker;
  const std::string_view text = restorer.pending;
  std::size_t at = 0;
  for (;;) {
    if (restorer.in_placeholder) {
      PlaceholderReader& reader = restorer.reader;
      // Reading resumes behind the bytes earlier pieces supplied. Meanwhile `at` stays on the
      // opening, so a failed shape can still be written out from its start.
      std::size_t next = restorer.read_to;
      while (next < text.size() && !placeholder_decided(reader) &&
             read_placeholder_byte(reader, text[next])) {
        ++next;
      }
      restorer.read_to = next;
      if (!placeholder_decided(reader)) {
        // A number at the end of the pending bytes must wait: after "1" the next piece may bring
        // "2", which makes it entry 12.
        if (reader.phase != PlaceholderReader::Phase::closing) break;
        // One "]" closes a placeholder already; a second one may still arrive with the next
        // piece and is then dropped.
        end_placeholder_text(reader);
        restorer.second_bracket_due = true;
      }
      restorer.last_opening_complete = placeholder_shape_complete(reader);
      restorer.in_placeholder = false;
      if (const PiiEntry* entry = placeholder_entry(masker, reader, PiiRestore::strict)) {
        restorer.restored += entry->value;
        at = next;
      } else {
        restorer.restored += kPlaceholderOpening;
        at += kPlaceholderOpening.size();
        // A failed placeholder stays as written, so a "]" that follows it must not be dropped.
        restorer.second_bracket_due = false;
      }
      continue;
    }
    if (restorer.second_bracket_due && at < text.size()) {
      if (text[at] == ']') ++at;
      restorer.second_bracket_due = false;
    }
    const std::size_t opening = text.find(kPlaceholderOpening, at);
    if (opening == std::string_view::npos) {
      // The partial opening is looked for only behind `at`, so `settled` cannot fall before it.
      const std::size_t settled = text.size() - partial_opening_length(text.substr(at));
      restorer.restored.append(text.substr(at, settled - at));
      at = settled;
      break;
    }
    restorer.restored.append(text.substr(at, opening - at));
    restorer.last_opening_at = restorer.restored.size();
    restorer.last_opening_complete = false;
    restorer.in_placeholder = true;
    restorer.reader = PlaceholderReader{};
    restorer.read_to = opening + kPlaceholderOpening.size();
    at = opening;
  }
  restorer.pending.erase(0, at);
  // Erasing shifts the offsets: with the opening at byte 4 and `read_to` at 17, they become 0 and
  // 13.
  if (restorer.in_placeholder) restorer.read_to -= at;
}

}  // namespace

PiiStreamRestorer start_pii_stream_restore(const PiiMasker& masker) {
  PiiStreamRestorer restorer;
  restorer.masker = &masker;
  return restorer;
}

std::string_view restore_pii_stream_piece(PiiStreamRestorer& restorer, std::string_view piece) {
  const std::size_t shown_before = restorer.visible;
  const PiiMasker& masker = *restorer.masker;
  if (!masker.enabled || masker.entries.empty()) {
    // Nothing can be restored yet, so the answer shows as written.
    restorer.restored.append(piece);
    restorer.visible = restorer.restored.size();
  } else if (restorer.pending.empty() && !restorer.second_bracket_due &&
             piece.find('[') == std::string_view::npos) {
    // Most pieces are plain prose: nothing to hold back, nothing to look at again.
    restorer.restored.append(piece);
    // Behind an incomplete opening the text is stored but not shown yet.
    if (restorer.last_opening_complete) restorer.visible = restorer.restored.size();
  } else {
    restorer.pending.append(piece);
    settle_pending(restorer);
    const std::size_t shown =
        restorer.last_opening_complete ? restorer.restored.size() : restorer.last_opening_at;
    // Keeps `visible` from falling below what was already shown, which would make the length
    // subtracted below wrap around.
    restorer.visible = std::max(shown_before, shown);
  }
  return std::string_view(restorer.restored).substr(shown_before, restorer.visible - shown_before);
}

std::string_view pii_stream_visible_text(const PiiStreamRestorer& restorer) {
  return std::string_view(restorer.restored).substr(0, restorer.visible);
}

}  // namespace qv::pii
