// Restoring a streamed answer piece by piece. The restorer keeps the restored text settled so
// far and looks again only at the unsettled tail (an unfinished placeholder or the start of
// one), so an answer costs one pass however finely it arrives. After each piece it shows what
// restore_pii_stream_prefix shows for the whole answer so far, and what it shows only grows:
// each piece adds to the end of the visible text and never takes anything back.
// One restorer belongs to one stream and is used from that stream's task; the masker must
// outlive it. Settled text is not looked at again, so entries the masker gains later (tool
// results masked between rounds) restore only placeholders that arrive after them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pii/pii_masking.h"
#include "pii/placeholder_reader.h"

namespace qv::pii {

struct PiiStreamRestorer {
  const PiiMasker* masker = nullptr;
  // The settled part of the answer, restored; its first `visible` bytes may be shown.
  std::string restored;
  std::size_t visible = 0;
  // Raw bytes not settled yet: the start of an opening, or an opening and what follows it.
  std::string pending;
  bool in_placeholder = false;
  PlaceholderReader reader;
  std::size_t read_to = 0;  // the next byte of `pending` for the reader
  // The last placeholder closed with one "]" at the end of a piece: a second may follow.
  bool second_bracket_due = false;
  // The restored length where the last opening was met, and whether the shape behind it is
  // complete; until it is, nothing from that opening on is shown.
  std::size_t last_opening_at = 0;
  bool last_opening_complete = true;
};

PiiStreamRestorer start_pii_stream_restore(const PiiMasker& masker);

// Takes the next piece of the raw answer; returns the text it adds to the visible text (valid
// until the next call).
std::string_view restore_pii_stream_piece(PiiStreamRestorer& restorer, std::string_view piece);

// The visible restored text so far.
std::string_view pii_stream_visible_text(const PiiStreamRestorer& restorer);

}  // namespace qv::pii
