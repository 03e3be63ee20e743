// Benchmarks of the postings library: a page of 200 out of 10,000 postings (target: at most
// 20 ms a call), saving 250 postings as one command against a bare insert transaction of
// the same rows on an open connection (target: at most 2 x its time), and deleting 200 postings
// of 400 that hold 50,000 match rows between them (target: at most 0.5 s). Each command run pays
// what a real call pays: opening the workspace database and writing the reply.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_workspace.h"
#include "jobs/job_library.h"
#include "platform/app_handle.h"
#include "platform/headless_shell.h"
#include "storage/documents/statement_binding.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/async_runtime.h"
#include "support/ids.h"
#include "support/json_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace qv;

using bench::must;

// Gives these benchmarks their own label in the folder name.
struct BenchWorkspace : bench::BenchWorkspace {
  BenchWorkspace() : bench::BenchWorkspace("jobs") {}
};

// Makes count postings with ids from job-first upwards: postings(150, 250) gives job-250 to
// job-399. Equal arguments give equal ids, which the repeated saves and the match rows below build
// on.
jobs::JobsSavePostingsInput postings(int count, int first = 0) {
  jobs::JobsSavePostingsInput input;
  for (int i = first; i < first + count; ++i) {
    input.items.push_back({{"id", fmt::format("job-{}", i)},
                           {"title", fmt::format("软件工程师 {}", i)},
                           {"company", "示例科技有限公司"},
                           {"city", "北京"},
                           {"salary", "15-25K"},
                           {"source", "ncss"},
                           {"sourceLabel", "官方"},
                           {"official", true},
                           {"url", fmt::format("https://jobs.example.com/{}", i)},
                           {"tags", {"五险一金", "双休", "年终奖"}},
                           {"publishedAt", "2026-12-01"}});
  }
  return input;
}

void BM_ListLibrary200Of10000(benchmark::State& state) {
  BenchWorkspace workspace;
  // 40 batches of 250 make the 10,000 postings. Each starts where the last one ended, batch 3 at
  // job-750, so no id occurs twice.
  for (int batch = 0; batch < 40; ++batch) {
    must(jobs::jobs_save_postings(postings(250, batch * 250), workspace.app));
  }
  jobs::JobsLibraryInput filter;
  // Only the page size is set; the other filter fields keep their defaults.
  filter.limit = 200;
  for (auto _ : state) {
    auto page = must(jobs::jobs_list_library(filter, workspace.app));
    benchmark::DoNotOptimize(write_compact_json(page));
  }
}

void BM_SavePostings250(benchmark::State& state) {
  BenchWorkspace workspace;
  // The input is built once, so from the second iteration on the command saves ids it has already
  // been given.
  const auto input = postings(250);
  for (auto _ : state)
    benchmark::DoNotOptimize(must(jobs::jobs_save_postings(input, workspace.app)));
}

// The same rows by hand in one transaction on a connection opened once: the floor of a save.
void BM_BareInsertTransaction250(benchmark::State& state) {
  BenchWorkspace workspace;
  const auto input = postings(250);
  // The JSON text of each posting is prepared before the timing and matched to its item by index.
  std::vector<std::string> texts;
  for (const auto& item : input.items) texts.push_back(write_compact_json(item));
  auto connection = must(storage::open_workspace_database(workspace.app));
  // The same 250 ids are written in every iteration, so OR REPLACE lets a new row take the place
  // of the earlier one where a plain insert would hit a duplicate key.
  auto insert = must(storage::prepare(
      connection.get(),
      "INSERT OR REPLACE INTO jobs (id, title, url, company, city, salary, source, source_label, "
      "official, posting_json, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, ?9, 1, 1)"));
  for (auto _ : state) {
    // Begun and committed within each iteration, so the cost of the commit is part of the floor.
    // IMMEDIATE takes the write lock at the start, not at the first insert.
    auto transaction = must(documents::Transaction::begin(connection.get(), "BEGIN IMMEDIATE"));
    for (std::size_t i = 0; i < input.items.size(); ++i) {
      const auto& item = input.items[i];
      // Returns a view into the item's own string, without a copy; input outlives the loop, so the
      // view stays valid. The field must exist and be a string, which is why the boolean official
      // is a literal 1 in the SQL.
      const auto text = [&](const char* name) {
        return std::string_view(item[name].get_ref<const std::string&>());
      };
      if (!documents::run_with(
              insert.get(),
              {text("id"), text("title"), text("url"), text("company"), text("city"),
               text("salary"), text("source"), text("sourceLabel"), std::string_view(texts[i])})) {
        std::exit(1);
      }
    }
    if (!transaction.commit()) std::exit(1);
  }
}

// 125 resumes matched against each of 400 postings.
void add_matches(BenchWorkspace& workspace) {
  // The two saves together give job-0 to job-399, the ids that the match rows below refer to.
  must(jobs::jobs_save_postings(postings(250), workspace.app));
  must(jobs::jobs_save_postings(postings(150, 250), workspace.app));
  auto connection = must(storage::open_workspace_database(workspace.app));
  // All 125 resumes and 125 x 400 = 50,000 matches go in under one commit.
  auto transaction = must(documents::Transaction::begin(connection.get(), "BEGIN IMMEDIATE"));
  auto resume = must(
      storage::prepare(connection.get(),
                       "INSERT INTO documents (id, title, template, language, created_at_epoch_ms, "
                       "updated_at_epoch_ms) VALUES (?1, '简历', 'classic', 'zh', 1, 1)"));
  auto match = must(storage::prepare(
      connection.get(),
      "INSERT INTO job_matches (id, resume_id, job_id, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES (?1, ?2, ?3, 1, 1)"));
  for (int r = 0; r < 125; ++r) {
    const std::string resume_id = fmt::format("resume-{}", r);
    // The resume is inserted ahead of the matches that carry its id.
    if (!documents::run_with(resume.get(), {std::string_view(resume_id)})) std::exit(1);
    for (int j = 0; j < 400; ++j) {
      const std::string id = fmt::format("match-{}-{}", r, j);
      const std::string job_id = fmt::format("job-{}", j);
      if (!documents::run_with(match.get(), {std::string_view(id), std::string_view(resume_id),
                                             std::string_view(job_id)})) {
        std::exit(1);
      }
    }
  }
  if (!transaction.commit()) std::exit(1);
}

void BM_Delete200PostingsAmong50000Matches(benchmark::State& state) {
  jobs::JobsDeleteJobsInput input;
  // Takes the even ids from job-0 to job-398, so every second posting goes. Those 200 hold 200 x
  // 125 = 25,000 of the match rows.
  for (int i = 0; i < 200; ++i) input.ids.push_back(fmt::format("job-{}", i * 2));
  for (auto _ : state) {
    // A delete uses up its data, so each iteration needs a freshly filled workspace, built while
    // the clock is stopped.
    state.PauseTiming();
    auto workspace = std::make_unique<BenchWorkspace>();
    add_matches(*workspace);
    state.ResumeTiming();
    // Any count other than 200 means some ids were not found, and the time would be for less work
    // than intended.
    if (must(jobs::jobs_delete_jobs(input, workspace->app)) != 200) std::exit(1);
    state.PauseTiming();
    // The workspace is held by pointer so that its folder can be removed here, outside the timed
    // part.
    workspace.reset();
    state.ResumeTiming();
  }
}

// What every command pays before its own work: the workspace opener, for reading the two above.
void BM_OpenWorkspaceDatabase(benchmark::State& state) {
  BenchWorkspace workspace;
  // An untimed first open leaves the database in place, so the loop measures opening an existing
  // one and not the first open in an empty folder.
  must(storage::open_workspace_database(workspace.app));
  for (auto _ : state)
    benchmark::DoNotOptimize(must(storage::open_workspace_database(workspace.app)));
}

}  // namespace

BENCHMARK(BM_OpenWorkspaceDatabase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLibrary200Of10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePostings250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInsertTransaction250)->Unit(benchmark::kMillisecond);
// The count is fixed because paused set-up does not count towards the measured time; left to
// itself, the library could choose many iterations, each filling 50,000 rows again.
BENCHMARK(BM_Delete200PostingsAmong50000Matches)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
