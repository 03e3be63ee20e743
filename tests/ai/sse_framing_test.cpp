/*
 * Feeds server-sent event replies, cut in different places, to the framing functions and checks
 * which blocks come out. An SsePendingBuffer links one call to the next: split_sse_events adds a
 * chunk, returns the blocks that are now complete and leaves the unfinished bytes there, and
 * finish_sse_events turns that rest into the last block. The chunks of a reply must therefore go
 * in order through one buffer. Reading the data lines out of a finished block is tested apart, on
 * plain strings.
 */
#include "ai/sse_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::ai::finish_sse_events;
using qv::ai::split_sse_events;
using qv::ai::SseLimits;
using qv::ai::SsePendingBuffer;
using Blocks = std::vector<std::string>;

// The buffer belongs to the caller, who can check afterwards which bytes are still waiting. The
// failure message may dereference split.error because gtest evaluates it only when an error is
// present.
Blocks feed(SsePendingBuffer& pending, const std::vector<std::string>& chunks,
            const SseLimits& limits = {}) {
  Blocks all;
  for (const std::string& chunk : chunks) {
    auto split = split_sse_events(pending, chunk, limits);
    EXPECT_FALSE(split.error) << *split.error;
    all.insert(all.end(), split.blocks.begin(), split.blocks.end());
  }
  return all;
}

TEST(SseFraming, CutsBlocksAtBlankLinesOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Blocks blocks;
    std::string pending;
  };
  // A separator is either two line feeds or two CRLF pairs in a row, and mixed forms such as LF CR
  // LF stay inside the block. In "data: x\r\n\n" the line feed pair starts after the CR, yet the
  // expected block is "data: x", so the line end before a cut is dropped too.
  const Case cases[] = {
      {"separator split over two chunks", {"data: a\n", "\ndata: b\n\n"}, {"data: a", "data: b"}, ""},
      {"crlf pair", {"data: x\r\n\r\n"}, {"data: x"}, ""},
      {"lf pair found before crlf pair", {"data: x\r\n\ndata: y\n\n"}, {"data: x", "data: y"}, ""},
      {"lf cr lf is no separator", {"data: a\n\r\ndata: b\n\n"}, {"data: a\n\r\ndata: b"}, ""},
      {"crlf cr waits for more", {"data: a\r\n\r"}, {}, "data: a\r\n\r"},
      {"crlf cr completed later", {"data: a\r\n\r", "\nrest"}, {"data: a"}, "rest"},
      {"cr cr never separates", {"data: a\r\r\rdata: b\n\n"}, {"data: a\r\r\rdata: b"}, ""},
      {"empty cuts vanish", {"\n\n\n\n"}, {}, ""},
      {"unfinished rest stays", {"data: a\n\ndata: b\n"}, {"data: a"}, "data: b\n"},
      // The payload reader joins a character cut between two events; the framing keeps bytes.
      {"invalid utf-8 is kept as it came",
       {"data: \xFF x\n\ndata: b\n\n"},
       {"data: \xFF x", "data: b"},
       ""},
  };
  for (const Case& c : cases) {
    SsePendingBuffer pending;
    EXPECT_EQ(feed(pending, c.chunks), c.blocks) << c.name;
    EXPECT_EQ(pending.bytes, c.pending) << c.name;
  }
}

TEST(SseFraming, AReplyCutAtEveryByteOffsetGivesTheSameBlocks) {
  const std::string reply =
      ": keep-alive comment\n\n"
      "event: message\r\ndata: {\"delta\":\"简历\"}\r\n\r\n"
      "data: first line\ndata:  second line\n\n"
      "data: \xFF broken\r\n\n"
      "\n\n"
      "id: 7\ndata: {\"done\":true,\"finishReason\":\"stop\"}\r\n\r\n"
      "data: tail";
  SsePendingBuffer whole_pending;
  const Blocks whole = feed(whole_pending, {reply});
  ASSERT_EQ(whole.size(), 5u);
  EXPECT_EQ(whole_pending.bytes, "data: tail");

  // The bounds include both ends, so the first and last rounds feed one empty chunk. The cuts
  // between them also fall inside separators and inside multi-byte characters.
  for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
    SsePendingBuffer pending;
    EXPECT_EQ(feed(pending, {reply.substr(0, cut), reply.substr(cut)}), whole) << "cut at " << cut;
    EXPECT_EQ(pending.bytes, whole_pending.bytes) << "cut at " << cut;
  }
  SsePendingBuffer pending;
  Blocks byte_by_byte;
  for (char byte : reply) {
    const Blocks got = feed(pending, {std::string(1, byte)});
    byte_by_byte.insert(byte_by_byte.end(), got.begin(), got.end());
  }
  EXPECT_EQ(byte_by_byte, whole);
  EXPECT_EQ(pending.bytes, whole_pending.bytes);
}

TEST(SseFraming, ACleanEndReadsTheLastBlockWithoutItsSeparator) {
  // At a clean end the trailing line-end bytes are dropped from the rest. If nothing else was
  // waiting, as with a lone "\r\n", no block comes out.
  const std::pair<std::string, Blocks> cases[] = {
      {"data: a\n\ndata: {\"done\":true}", {"data: {\"done\":true}"}},
      {"data: a\n\ndata: x\r\n\r", {"data: x"}},
      {"data: a\n\ndata: x\n", {"data: x"}},
      {"data: a\n\n", {}},
      {"data: a\n\n\r\n", {}},
  };
  for (const auto& [reply, last] : cases) {
    SsePendingBuffer pending;
    EXPECT_EQ(feed(pending, {reply}), Blocks{"data: a"}) << reply;
    const auto finished = finish_sse_events(pending);
    EXPECT_FALSE(finished.error) << reply;
    EXPECT_EQ(finished.blocks, last) << reply;
    EXPECT_TRUE(pending.bytes.empty()) << reply;
  }
}

TEST(SseFraming, ABlockOverTheLimitEndsTheStream) {
  const SseLimits limits{.max_block_bytes = 8};
  const std::string at_limit = "data: 12";
  const std::string over_limit = "data: 123";

  SsePendingBuffer pending;
  EXPECT_EQ(feed(pending, {at_limit + "\n\n"}, limits), Blocks{at_limit});

  // Whole, the blocks before the oversized one still arrive; byte by byte, the error comes as
  // soon as no separator can keep the block within the limit.
  SsePendingBuffer whole;
  // The error discards everything after the oversized block as well: "data: b" is not delivered
  // and the buffer ends up empty.
  const auto split = split_sse_events(whole, "data: a\n\n" + over_limit + "\n\ndata: b\n\n", limits);
  EXPECT_EQ(split.blocks, Blocks{"data: a"});
  ASSERT_TRUE(split.error);
  EXPECT_EQ(*split.error, "server-sent event block exceeds 8 bytes");
  EXPECT_TRUE(whole.bytes.empty());

  SsePendingBuffer endless;
  std::size_t fed = 0;
  bool failed = false;
  while (!failed && fed < 100) {
    failed = split_sse_events(endless, "x", limits).error.has_value();
    ++fed;
  }
  EXPECT_TRUE(failed);
  // The longest separator is the four bytes of two CRLF pairs, so a block of 8 bytes can need 12
  // in the buffer. The error must come by the twelfth byte; the cap of 100 only ends the loop if
  // it never comes.
  EXPECT_LE(fed, limits.max_block_bytes + 4);
  EXPECT_TRUE(endless.bytes.empty());

  SsePendingBuffer unterminated;
  // Nine bytes without a separator pass the split without an error, and it is the finish that
  // applies the limit to them.
  EXPECT_TRUE(feed(unterminated, {over_limit}, limits).empty());
  EXPECT_TRUE(finish_sse_events(unterminated, limits).error);
}

TEST(SseEventData, JoinsTheValuesOfDataLines) {
  // An empty string means a data line without a value, while nullopt means there was no data line.
  // The field name must start the line in lower case. Leading white space goes, including the
  // ideographic and no-break spaces written as bytes here, but trailing space stays.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"data: a\ndata: b", "a\nb"},
      {"data: a\r\ndata: b", "a\nb"},
      {"data:", ""},
      {"data:   three", "three"},
      {"data:\xE3\x80\x80\xC2\xA0wide ", "wide "},
      {"event: ping\nid: 1\nretry: 5\n: note\ndata: x", "x"},
      {"Data: capital", std::nullopt},
      {" data: indented", std::nullopt},
      {"event: only", std::nullopt},
      {"data: a\n\ndata: b", "a\nb"},
  };
  for (const auto& [block, data] : cases) {
    EXPECT_EQ(qv::ai::sse_event_data(block), data) << block;
  }
}

}  // namespace
