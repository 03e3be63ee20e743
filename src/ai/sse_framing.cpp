/*
 * Cuts a response's bytes into blocks at blank lines and reads the data lines of a block. The
 * reader feeds each chunk to split_sse_events, which hands out completed blocks as copies and
 * leaves the tail in the caller's pending buffer; finish_sse_events then takes what is left and
 * empties the buffer. An oversized block also empties it and comes back as an error.
 */
#include "ai/sse_framing.h"

#include <fmt/format.h>

#include "support/display_path.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

std::string oversize_message(const SseLimits& limits) {
  return fmt::format("server-sent event block exceeds {} bytes", limits.max_block_bytes);
}

std::string_view strip_line_ends(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

void add_block(std::vector<std::string>& blocks, std::string_view raw) {
  const std::string_view text = strip_line_ends(raw);
  if (!text.empty()) blocks.emplace_back(text);
}

// Reads the byte after `at`, so the caller must keep at + 1 inside the buffer. A "\r\n\r\n" cut
// short by the buffer's end compares unequal and gives 0.
std::size_t separator_length_at(std::string_view bytes, std::size_t at) {
  if (bytes[at] == '\n') return bytes[at + 1] == '\n' ? 2 : 0;
  if (bytes[at] == '\r' && bytes.substr(at, 4) == "\r\n\r\n") return 4;
  return 0;
}

void reset(SsePendingBuffer& pending) {
  pending.bytes.clear();
  pending.scanned = 0;
}

}  // namespace

SseBlocks split_sse_events(SsePendingBuffer& pending, std::string_view chunk,
                           const SseLimits& limits) {
  SseBlocks result;
  pending.bytes.append(chunk);
  // This view points into the pending buffer, so the blocks must be copied out before the erase
  // below.
  const std::string_view bytes = pending.bytes;
  std::size_t block_start = 0;
  std::size_t at = pending.scanned;
  while (at + 1 < bytes.size()) {
    const std::size_t separator = separator_length_at(bytes, at);
    if (separator == 0) {
      ++at;
      continue;
    }
    if (at - block_start > limits.max_block_bytes) {
      reset(pending);
      result.error = oversize_message(limits);
      return result;
    }
    add_block(result.blocks, bytes.substr(block_start, at - block_start));
    block_start = at + separator;
    at = block_start;
  }
  // Compacted once a chunk, not once a block, so that a chunk holding many blocks is moved once.
  pending.bytes.erase(0, block_start);
  const std::size_t rest = pending.bytes.size();
  // A separator can still begin in the last three bytes once more arrive.
  pending.scanned = rest > 3 ? rest - 3 : 0;
  // No separator begins before `scanned`, so once that passes the limit the block is too long
  // whatever arrives next.
  if (pending.scanned > limits.max_block_bytes) {
    reset(pending);
    result.error = oversize_message(limits);
  }
  return result;
}

SseBlocks finish_sse_events(SsePendingBuffer& pending, const SseLimits& limits) {
  SseBlocks result;
  const std::string_view rest = strip_line_ends(pending.bytes);
  if (rest.size() > limits.max_block_bytes) {
    result.error = oversize_message(limits);
  } else {
    add_block(result.blocks, rest);
  }
  reset(pending);
  return result;
}

std::optional<std::string> sse_event_data(std::string_view block) {
  std::optional<std::string> data;
  while (!block.empty()) {
    const std::size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (!line.starts_with("data:")) continue;
    const std::string_view value = support::trim_leading_unicode_whitespace(line.substr(5));
    // An empty value still counts: "data:\ndata: b" gives "\nb", and a lone "data:" gives an empty
    // string, not nothing.
    if (data) {
      data->push_back('\n');
      data->append(value);
    } else {
      data.emplace(value);
    }
  }
  return data;
}

}  // namespace qv::ai
