// Cutting server-sent events: our splitter fed in small chunks against one pass over the whole
// text that finishes each block the same way and keeps nothing (the least work any splitter
// does), and against a splitter that rescans its buffer from the start after every chunk and
// moves the rest after every block. bench/run prints the ratios. The rescanning splitter is
// quadratic on a block that arrives byte by byte, so that comparison uses a 64 KiB block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ai/sse_framing.h"
#include "support/display_path.h"

namespace {

// One data line of `size` bytes in one block.
std::string large_block(std::size_t size) { return "data: " + std::string(size, 'x') + "\n\n"; }

// About 10 MB of typical delta events, separated by LF or CRLF pairs.
const std::string& long_stream() {
  static const std::string text = [] {
    std::string out;
    for (int i = 0; out.size() < 10'000'000; ++i) {
      out += "data: {\"delta\":\"第" + std::to_string(i) + "段 of the streamed answer text\"}";
      out += i % 2 == 0 ? "\n\n" : "\r\n\r\n";
    }
    return out;
  }();
  return text;
}

std::string_view separator_at(std::string_view text, std::size_t at) {
  if (text[at] == '\n' && text[at + 1] == '\n') return text.substr(at, 2);
  if (text[at] == '\r' && text.substr(at, 4) == "\r\n\r\n") return text.substr(at, 4);
  return {};
}

std::size_t finish_block(std::vector<std::string>& blocks, std::string_view block) {
  while (!block.empty() && (block.back() == '\r' || block.back() == '\n')) block.remove_suffix(1);
  if (!block.empty()) blocks.push_back(qv::utf8_lossy(block));
  return block.size();
}

// The reference: every byte looked at once, each block dropped as soon as it is made.
std::size_t one_pass_split(std::string_view text) {
  std::size_t blocks = 0;
  std::vector<std::string> block;
  std::size_t start = 0;
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    const std::string_view separator = separator_at(text, at);
    if (separator.empty()) continue;
    block.clear();
    finish_block(block, text.substr(start, at - start));
    blocks += block.size();
    start = at + separator.size();
    at = start - 1;
  }
  return blocks;
}

// The plain form: search from the buffer's start each time, move the rest after each block. Each
// block is finished as ours are (line ends stripped, UTF-8 made valid), so that only the scanning
// differs.
std::vector<std::string> rescanning_split(std::string& buffer, std::string_view chunk) {
  std::vector<std::string> blocks;
  buffer.append(chunk);
  for (;;) {
    std::size_t at = 0;
    std::size_t separator = 0;
    for (; at + 1 < buffer.size() && separator == 0; ++at) separator = separator_at(buffer, at).size();
    if (separator == 0) return blocks;
    --at;
    finish_block(blocks, std::string_view(buffer).substr(0, at));
    buffer.erase(0, at + separator);
  }
}

std::size_t split_ours(const std::string& text, std::size_t chunk_size) {
  qv::ai::SsePendingBuffer pending;
  std::size_t blocks = 0;
  for (std::size_t at = 0; at < text.size(); at += chunk_size) {
    blocks += qv::ai::split_sse_events(pending, std::string_view(text).substr(at, chunk_size))
                  .blocks.size();
  }
  return blocks;
}

void run_ours(benchmark::State& state, const std::string& text, std::size_t chunk_size) {
  for (auto _ : state) benchmark::DoNotOptimize(split_ours(text, chunk_size));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void run_rescanning(benchmark::State& state, const std::string& text, std::size_t chunk_size) {
  for (auto _ : state) {
    std::string buffer;
    std::size_t blocks = 0;
    for (std::size_t at = 0; at < text.size(); at += chunk_size) {
      blocks += rescanning_split(buffer, std::string_view(text).substr(at, chunk_size)).size();
    }
    benchmark::DoNotOptimize(blocks);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
constexpr std::size_t kRescannableBlock = std::size_t{64} << 10;

void BM_BlockByteByByte(benchmark::State& state) {
  run_ours(state, large_block(static_cast<std::size_t>(state.range(0))), 1);
}
void run_one_pass(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(one_pass_split(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_BlockOnePass(benchmark::State& state) {
  run_one_pass(state, large_block(static_cast<std::size_t>(state.range(0))));
}
void BM_BlockByteByByteRescanning(benchmark::State& state) {
  run_rescanning(state, large_block(static_cast<std::size_t>(state.range(0))), 1);
}
void BM_StreamIn4KiBChunks(benchmark::State& state) { run_ours(state, long_stream(), 4096); }
void BM_StreamOnePass(benchmark::State& state) { run_one_pass(state, long_stream()); }
void BM_StreamIn4KiBChunksRescanning(benchmark::State& state) {
  run_rescanning(state, long_stream(), 4096);
}

BENCHMARK(BM_BlockByteByByte)->Arg(kLargeBlock)->Arg(kRescannableBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockOnePass)->Arg(kLargeBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockByteByByteRescanning)->Arg(kRescannableBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamIn4KiBChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamIn4KiBChunksRescanning)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
