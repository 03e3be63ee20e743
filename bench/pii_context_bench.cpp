// Masking a chat prompt that carries a 100 KB resume context (JSON written into the text, with
// personal information, work history and free text holding phone numbers, identity numbers and
// links in Chinese and other countries' forms), then restoring the masked text, against a plain
// copy of the same text; and the whole gate of a request (the stored profile read, the history
// and the prompt taught and masked) on the same prompt. bench/run prints the ratios and the
// time of one mask-and-restore against its 2 ms budget.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_workspace.h"
#include "pii/pii_masking.h"
#include "pii/pii_request_gate.h"
#include "storage/documents/career_profile.h"
#include "support/json_value.h"

namespace {

constexpr std::size_t kContextBytes = std::size_t{100} << 10;

const std::string& prompt() {
  static const std::string text = [] {
    qv::JsonValue sections = qv::JsonValue::array();
    sections.push_back({{"content",
                         {{"address", "北京市海淀区中关村大街1号"},
                          {"email", "zhang.wei@example.com"},
                          {"fullName", "张伟"},
                          {"phone", "13812345678"},
                          {"wechat", "zw_2024"}}},
                        {"id", "s-personal"},
                        {"title", "个人信息"},
                        {"type", "personal_info"}});
    qv::JsonValue items = qv::JsonValue::array();
    qv::JsonValue context = {{"sections", sections}, {"title", "张伟的简历"}};
    for (int i = 0; context.dump(2).size() < kContextBytes; ++i) {
      items.push_back({{"company", "Northwind " + std::to_string(i)},
                       {"description",
                        "负责交易系统的可靠性建设，on-call 电话 0755-1234567 / +44 20 7946 0958，"
                        "reduced p99 latency by 40% across 12 services (2019.09 - 2023.06). "
                        "详见 https://github.com/zw 或 linkedin.com/in/zw-88，SSN 123-45-6789"},
                       {"endDate", "2023-06"},
                       {"highlights", {"Led a team of 6", "Cut cloud cost by ¥1.2M"}},
                       {"startDate", "2019-07"}});
      context["sections"][1] = {{"content", {{"items", items}}},
                                {"id", "s-work"},
                                {"title", "工作经历"},
                                {"type", "work_experience"}};
    }
    return "请润色我的工作经历\n\nResume context:\n" + context.dump(2);
  }();
  return text;
}

void BM_MaskAndRestoreContext(benchmark::State& state) {
  for (auto _ : state) {
    qv::pii::PiiMasker masker;
    const std::string masked = qv::pii::mask_pii_in_text(masker, prompt());
    benchmark::DoNotOptimize(
        qv::pii::restore_pii_placeholders(masker, masked, qv::pii::PiiRestore::lenient));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prompt().size()));
}

void BM_PlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    std::string copy = prompt();
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prompt().size()));
}

void BM_MaskRequestThroughTheGate(benchmark::State& state) {
  qv::bench::BenchWorkspace workspace("pii-gate");
  qv::documents::CareerProfile profile;
  profile.basics = {{"address", "1 Market St, San Francisco"}, {"wechat", "zw_travel_88"}};
  qv::bench::must(qv::documents::save_career_profile(profile, workspace.app));
  const std::vector<qv::JsonValue> request = {
      {{"content", "You edit resumes."}, {"role", "system"}},
      {{"content", "Done: your WeChat is now zw_2024"}, {"role", "assistant"}},
      {{"content", prompt()}, {"role", "user"}},
  };
  for (auto _ : state) {
    qv::pii::PiiMasker masker;
    std::vector<qv::JsonValue> messages = request;
    qv::pii::mask_request_messages(masker, messages, {});
    benchmark::DoNotOptimize(messages.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prompt().size()));
}

BENCHMARK(BM_MaskAndRestoreContext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskRequestThroughTheGate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
