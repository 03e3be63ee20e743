// In-process dispatch of trivial commands through invoke_handler with JSON text, as the bridge
// calls it: name matching, argument parsing and decoding, the body and the compact reply.
// Target: well under 1 ms a call.
#include <benchmark/benchmark.h>

#include <string>

#include "app/shared_state_setup.h"
#include "commands/dispatcher.h"
#include "platform/app_handle.h"
#include "platform/headless_shell.h"
#include "support/async_runtime.h"

namespace {

struct BenchApp {
  qv::platform::HeadlessShell shell{""};
  qv::support::AsyncRuntime runtime{1, 1};
  qv::platform::AppHandle app{.shell = shell, .runtime = runtime};
  BenchApp() { qv::app::install_shared_state(app); }
};

void dispatch(benchmark::State& state, const char* name, const std::string& args) {
  BenchApp bench;
  std::size_t answered = 0;
  for (auto _ : state) {
    qv::commands::invoke_handler(bench.app, name, args, [&answered](qv::Result<std::string> a) {
      answered += a ? a->size() : a.error().size();
    });
  }
  benchmark::DoNotOptimize(answered);
}

void BM_BootstrapContext(benchmark::State& state) {
  dispatch(state, "get_bootstrap_context", "{}");
}
void BM_CancelAiStream(benchmark::State& state) {
  dispatch(state, "cancel_ai_stream", R"({"requestId":"  req-1  "})");
}
void BM_ArgumentFailure(benchmark::State& state) {
  dispatch(state, "get_document", R"({"documentId":5})");
}
void BM_UnknownName(benchmark::State& state) {
  dispatch(state, "update_workspace_appearance_settingz", "{}");
}

BENCHMARK(BM_BootstrapContext);
BENCHMARK(BM_CancelAiStream);
BENCHMARK(BM_ArgumentFailure);
BENCHMARK(BM_UnknownName);

}  // namespace

BENCHMARK_MAIN();
