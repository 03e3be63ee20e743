// Throughput of our JSON reader and writer on a 1 MB document, beside nlohmann's own parser and
// dump of the same text (the reference the ratios in bench/run are taken against).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "support/json_reader.h"
#include "support/json_value.h"
#include "support/json_writer.h"

namespace {

// About 1 MB of records with the mix the host reads and writes: ids, escaped and Chinese text,
// integers, floats, booleans, nulls and nested lists.
const std::string& document_text() {
  static const std::string text = [] {
    qv::JsonValue items = qv::JsonValue::array();
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return state;
    };
    std::string out;
    for (int i = 0; out.size() < 1'000'000; ++i) {
      qv::JsonValue item = qv::JsonValue::object();
      item["id"] = "0b8f6c3e-" + std::to_string(next() % 100000000);
      item["title"] = "简历 \"第" + std::to_string(i) + "版\"\n\tline two \\ end";
      item["updatedAtEpochMs"] = 1700000000000 + static_cast<std::int64_t>(next() % 1000000);
      item["score"] = static_cast<double>(next() % 100000) / 1000.0;
      item["enabled"] = (next() & 1) == 1;
      item["note"] = nullptr;
      qv::JsonValue tags = qv::JsonValue::array();
      for (int t = 0; t < 4; ++t) tags.push_back("tag-" + std::to_string(next() % 1000));
      item["tags"] = tags;
      item["nested"] = {{"level", i % 7}, {"values", {1, 2.5, -3, "x"}}};
      items.push_back(item);
      if (i % 256 == 0) out = items.dump();
    }
    return items.dump();
  }();
  return text;
}

// Parsed once and shared, so that every writer walks the same tree laid out the same way in memory.
const qv::JsonValue& document_value() {
  static const qv::JsonValue value = qv::JsonValue::parse(document_text());
  return value;
}

void BM_ReadOurs(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    auto value = qv::parse_json_text(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadNlohmann(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    auto value = qv::JsonValue::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteCompactOurs(benchmark::State& state) {
  const qv::JsonValue& value = document_value();
  for (auto _ : state) {
    auto text = qv::write_compact_json(value);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_text().size()));
}

void BM_WriteCompactNlohmann(benchmark::State& state) {
  const qv::JsonValue& value = document_value();
  for (auto _ : state) {
    auto text = value.dump();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_text().size()));
}

void BM_WriteIndentedOurs(benchmark::State& state) {
  const qv::JsonValue& value = document_value();
  for (auto _ : state) {
    auto text = qv::write_indented_json(value);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_text().size()));
}

void BM_WriteIndentedNlohmann(benchmark::State& state) {
  const qv::JsonValue& value = document_value();
  for (auto _ : state) {
    auto text = value.dump(2);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document_text().size()));
}

BENCHMARK(BM_ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompactOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompactNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIndentedOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIndentedNlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
