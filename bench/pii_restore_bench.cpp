// Restoring a streamed answer: a 256 KB answer holding 50 placeholders arrives in 4-byte
// pieces. The piecewise restorer is measured against one lenient restore of the whole text
// (the least any restore does), against only appending the pieces to a string (the least any
// piecewise reader does: 65,536 calls), and against restoring the whole text so far twice per
// piece. bench/run prints the ratios.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pii/pii_masking.h"
#include "pii/pii_stream_restorer.h"

namespace {

constexpr std::size_t kAnswerBytes = std::size_t{256} << 10;
constexpr std::size_t kPlaceholders = 50;
constexpr std::size_t kPieceBytes = 4;

const qv::pii::PiiMasker& masker() {
  static const qv::pii::PiiMasker masker = [] {
    qv::pii::PiiMasker filled;
    for (std::size_t i = 0; i < kPlaceholders; ++i) {
      filled.entries.push_back({.kind = "phone", .value = "1380000" + std::to_string(1000 + i)});
    }
    return filled;
  }();
  return masker;
}

// Prose in Chinese and English with a placeholder every 5 KB or so, some closed by one "]".
const std::string& answer() {
  static const std::string text = [] {
    const std::string prose =
        "负责简历解析服务的设计与实现，the parser handles [links](https://example.com) and lists. ";
    std::string out;
    const std::size_t stride = kAnswerBytes / kPlaceholders;
    for (std::size_t i = 0; i < kPlaceholders; ++i) {
      while (out.size() < i * stride) out += prose;
      out += "[[PII:phone:" + std::to_string(i + 1) + (i % 3 == 0 ? "]" : "]]");
    }
    while (out.size() < kAnswerBytes) out += prose;
    out.resize(kAnswerBytes);
    return out;
  }();
  return text;
}

void BM_StreamRestorerIn4BytePieces(benchmark::State& state) {
  const std::string_view text = answer();
  for (auto _ : state) {
    qv::pii::PiiStreamRestorer restorer = qv::pii::start_pii_stream_restore(masker());
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size(); at += kPieceBytes) {
      shown += qv::pii::restore_pii_stream_piece(restorer, text.substr(at, kPieceBytes)).size();
    }
    benchmark::DoNotOptimize(shown);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_AppendOnlyIn4BytePieces(benchmark::State& state) {
  const std::string_view text = answer();
  for (auto _ : state) {
    std::string appended;
    for (std::size_t at = 0; at < text.size(); at += kPieceBytes) {
      appended.append(text.substr(at, kPieceBytes));
      benchmark::DoNotOptimize(appended.data());
    }
    benchmark::DoNotOptimize(appended.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LenientRestoreWholeText(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qv::pii::restore_pii_placeholders(masker(), answer(), qv::pii::PiiRestore::lenient));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
}

// What a stream reader does without the restorer: the whole text before and after each piece.
void BM_WholeTextPrefixIn4BytePieces(benchmark::State& state) {
  const std::string_view text = answer();
  for (auto _ : state) {
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size(); at += kPieceBytes) {
      shown += qv::pii::restore_pii_stream_prefix(masker(), text.substr(0, at)).size();
      shown +=
          qv::pii::restore_pii_stream_prefix(masker(), text.substr(0, at + kPieceBytes)).size();
    }
    benchmark::DoNotOptimize(shown);
  }
}

BENCHMARK(BM_StreamRestorerIn4BytePieces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendOnlyIn4BytePieces)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LenientRestoreWholeText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeTextPrefixIn4BytePieces)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
