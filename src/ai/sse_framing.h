// Cutting a relay's server-sent-events body into event blocks and taking the data payload out
// of a block. One pending buffer belongs to the reader of one response; nothing is shared.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ai {

// Bounds on what one response may make us hold; lowered by tests.
struct SseLimits {
  // Bytes of one block before its separating blank line.
  std::size_t max_block_bytes = std::size_t{1} << 20;
};

// The bytes received after the last complete block. `scanned` is where the separator search
// resumes, so that a block arriving in many small chunks is searched once, not once a chunk.
struct SsePendingBuffer {
  std::string bytes;
  std::size_t scanned = 0;
};

// The blocks a chunk completed, in stream order. `error` is set when a block outgrew the
// limit; the blocks before it are still given, and the stream must end there.
struct SseBlocks {
  std::vector<std::string> blocks;
  std::optional<std::string> error;
};

// Appends the chunk and returns the blocks it completed; the unfinished rest stays pending.
// A block is the text before a "\n\n" or "\r\n\r\n" separator without its trailing carriage
// returns and line feeds; empty blocks are dropped. The bytes stay as they came: a character
// the relay cut between two events is joined by the reader of the payloads.
SseBlocks split_sse_events(SsePendingBuffer& pending, std::string_view chunk,
                           const SseLimits& limits = {});

// At a clean end of the body: the last block when the relay sent it without its separator.
SseBlocks finish_sse_events(SsePendingBuffer& pending, const SseLimits& limits = {});

// The values of the block's "data:" lines (leading white space removed) joined by "\n", or
// nothing when the block has no data line.
std::optional<std::string> sse_event_data(std::string_view block);

}  // namespace qv::ai
