// Benchmark of the text step of parse_pdf_resume: reading a 30-page PDF of dense text from
// disk, extracting every page and checking there is enough of it (target: at most 1 s). The
// document is made here, with the tests' own PDF writer.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/test_support/text_pdf.h"
#include "ai/resume_parse_commands.h"
#include "bench_workspace.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<std::string>> dense_pages(int count) {
  std::vector<std::vector<std::string>> pages;
  for (int page = 0; page < count; ++page) {
    std::vector<std::string> lines;
    for (int line = 0; line < 52; ++line) {
      lines.push_back(fmt::format(
          "Page {} line {}: led the migration of the billing services (C++, SQL, Kafka), cut costs",
          page + 1, line + 1));
    }
    pages.push_back(std::move(lines));
  }
  return pages;
}

void BM_PdfResumeText30Pages(benchmark::State& state) {
  qv::bench::BenchWorkspace workspace("pdf-resume");
  const fs::path pdf = workspace.folder / "resume.pdf";
  {
    std::FILE* file = std::fopen(pdf.c_str(), "wb");
    const std::string bytes = qv::test::text_pdf(dense_pages(30));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::size_t text_bytes = 0;
  for (auto _ : state) {
    const std::string text = qv::bench::must(qv::ai::read_pdf_resume_text(pdf.string()));
    text_bytes = text.size();
    benchmark::DoNotOptimize(text_bytes);
  }
  state.counters["text_bytes"] = static_cast<double>(text_bytes);
}
BENCHMARK(BM_PdfResumeText30Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
