// Benchmarks of the document commands: saving a 40-section document (against a bare
// transaction that writes the same rows on an open connection) and listing 10,000 documents
// (against a bare SELECT of the same columns on an open connection).
// Each command run includes what a real call pays: opening the workspace database and
// writing the reply (the list through the dispatcher).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench_workspace.h"
#include "commands/dispatcher.h"
#include "platform/app_handle.h"
#include "platform/headless_shell.h"
#include "storage/documents/document_commands.h"
#include "storage/documents/statement_binding.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/async_runtime.h"
#include "support/ids.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace qv;

using bench::must;

// Fixes the label in the folder name. Each benchmark function builds its own workspace, so the
// rows seeded by one are not seen by another.
struct BenchWorkspace : bench::BenchWorkspace {
  BenchWorkspace() : bench::BenchWorkspace("documents") {}
};

// Counterpart of must for steps that return no value: a failed step ends the process with code 1,
// so no timing is reported for work that did not happen.
void must_ok(Status status) {
  if (!status) {
    fmt::print(stderr, "benchmark step failed: {}\n", status.error());
    std::exit(1);
  }
}

// Builds the input for an existing document, whose id it takes over. Sections run from section-0
// to section-39 with sort orders to match, and each holds the same item twice, so the descriptions
// alone come to 40 x 2 x 300 = 24,000 bytes.
documents::SaveDocumentInput forty_sections(const documents::DocumentRecord& document) {
  documents::SaveDocumentInput input;
  input.id = document.document.id;
  input.title = "Benchmark resume";
  input.template_name = "classic";
  input.language = "en";
  input.theme_json = R"({"primaryColor":"#1a1a1a","margin":{"top":24}})";
  for (int i = 0; i < 40; ++i) {
    documents::SaveDocumentSectionInput section;
    section.id = fmt::format("section-{}", i);
    section.section_type = "work_experience";
    section.title = fmt::format("Section {}", i);
    section.sort_order = i;
    section.visible = true;
    // A braced list of pairs that each start with a string becomes an object, while the three
    // strings under highlights become an array.
    JsonValue item = {{"position", "Engineer"},        {"company", "Acme"},
                      {"startDate", "2020-01"},        {"current", true},
                      {"highlights", {"a", "b", "c"}}, {"description", std::string(300, 'x')}};
    section.content = {{"items", JsonValue::array({item, item})}};
    input.sections.push_back(std::move(section));
  }
  return input;
}

void BM_SaveDocument40Sections(benchmark::State& state) {
  BenchWorkspace workspace;
  // The document is created and the input built before the loop, so only the save and the writing
  // of its reply are timed.
  const auto document = must(documents::create_document({}, workspace.app));
  const auto input = forty_sections(document);
  for (auto _ : state) {
    auto saved = must(documents::save_document(input, workspace.app));
    benchmark::DoNotOptimize(write_compact_json(saved));
  }
}

// The same rows written by hand on a connection opened once: the floor any save stands on.
void BM_BareTransaction40Sections(benchmark::State& state) {
  BenchWorkspace workspace;
  const auto document = must(documents::create_document({}, workspace.app));
  const auto input = forty_sections(document);
  // Section contents are turned into text once, ahead of the timing, so the loop measures SQLite
  // work alone. contents[i] belongs to input.sections[i].
  std::vector<std::string> contents;
  for (const auto& section : input.sections)
    contents.push_back(write_compact_json(section.content));
  auto connection = must(storage::open_workspace_database(workspace.app));
  sqlite3* db = connection.get();
  auto update = must(storage::prepare(
      db, "UPDATE documents SET title = ?2, updated_at_epoch_ms = ?3 WHERE id = ?1"));
  // Every iteration inserts the same 40 section ids, so the rows of the previous one have to go
  // first.
  auto clear = must(storage::prepare(db, "DELETE FROM document_sections WHERE document_id = ?1"));
  auto insert = must(storage::prepare(
      db,
      "INSERT INTO document_sections (id, document_id, section_type, title, sort_order, "
      "visible, content_json, created_at_epoch_ms, updated_at_epoch_ms) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, 1, 1)"));
  for (auto _ : state) {
    // One iteration is a single transaction of 42 statements: one update, one delete and 40
    // inserts, with one commit for them all.
    must_ok(storage::execute_batch(db, "BEGIN"));
    // Values are listed by placeholder number, not by where they stand in the SQL: the id is ?1
    // although it comes last in the statement.
    must_ok(documents::run_with(update.get(), {input.id, input.title, std::int64_t{1}}));
    must_ok(documents::run_with(clear.get(), {input.id}));
    for (std::size_t i = 0; i < input.sections.size(); ++i) {
      const auto& section = input.sections[i];
      must_ok(documents::run_with(insert.get(),
                                  {section.id, input.id, section.section_type, section.title,
                                   std::int64_t{section.sort_order}, contents[i]}));
    }
    must_ok(storage::execute_batch(db, "COMMIT"));
  }
}

// Fills the documents table through one prepared insert. The loop counter goes in as ?4 for both
// timestamps, so each row has its own update time and a list sorted newest first starts with
// Resume 9999.
void seed_10000_documents(BenchWorkspace& workspace) {
  auto connection = must(storage::open_workspace_database(workspace.app));
  auto insert = must(storage::prepare(
      connection.get(),
      "INSERT INTO documents (id, title, template, language, theme_json, "
      "created_at_epoch_ms, updated_at_epoch_ms) VALUES (?1, ?2, 'classic', 'zh', ?3, ?4, ?4)"));
  const std::string theme =
      R"({"primaryColor":"#1a1a1a","accentColor":"#ec4899","fontFamily":"Inter",)"
      R"("fontSize":"medium","lineSpacing":1.5,"margin":{"top":24,"right":24,"bottom":24,)"
      R"("left":24},"sectionSpacing":16,"avatarStyle":"oneInch"})";
  // One transaction around the loop makes 10,000 inserts share a single commit, which keeps the
  // set-up short.
  must_ok(storage::execute_batch(connection.get(), "BEGIN"));
  for (std::int64_t i = 0; i < 10000; ++i) {
    const std::string id = new_uuid_v4();
    const std::string title = fmt::format("Resume {}", i);
    must_ok(documents::run_with(insert.get(), {id, title, theme, i}));
  }
  must_ok(storage::execute_batch(connection.get(), "COMMIT"));
}

void BM_ListDocuments10000(benchmark::State& state) {
  BenchWorkspace workspace;
  seed_10000_documents(workspace);
  // An untimed first call parses the list and counts its entries, so that a wrong seed or a
  // cut-off list marks the run as failed instead of giving a misleadingly good time.
  const auto listed =
      must(parse_json_text(must(documents::list_documents(std::nullopt, workspace.app)).text));
  if (listed.size() != 10000) state.SkipWithError("wrong document count");
  for (auto _ : state) {
    std::size_t bytes = 0;
    // Through the dispatcher, as the interface calls it: the reply text is what it receives.
    commands::invoke_handler(workspace.app, "list_documents", "{}",
                             [&](Result<std::string> reply) { bytes = must(std::move(reply)).size(); });
    // bytes is filled by the callback and read straight after the call, so this benchmark depends
    // on the reply arriving before invoke_handler returns.
    if (bytes == 0) state.SkipWithError("no reply");
    benchmark::DoNotOptimize(bytes);
  }
}

// The same columns read by hand on a connection opened once: the floor any list stands on.
void BM_BareSelect10000(benchmark::State& state) {
  BenchWorkspace workspace;
  seed_10000_documents(workspace);
  auto connection = must(storage::open_workspace_database(workspace.app));
  // ?1 is never bound and SQLite reads an unbound parameter as NULL, so the origin condition holds
  // for every row and all 10,000 are returned.
  auto select = must(
      storage::prepare(connection.get(), std::string("SELECT\n") + documents::kDocumentColumns +
                                             "FROM documents\nWHERE (?1 IS NULL OR origin = ?1)\n"
                                             "ORDER BY updated_at_epoch_ms DESC"));
  for (auto _ : state) {
    // The previous iteration stepped the statement to its end; the reset takes it back to the
    // first row without preparing it again.
    sqlite3_reset(select.get());
    std::size_t bytes = 0;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(select.get()); ++column) {
        // Text is asked for before the byte count because this call converts numeric columns to
        // text, and sqlite3_column_bytes then gives the length of that text.
        benchmark::DoNotOptimize(sqlite3_column_text(select.get(), column));
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(select.get(), column));
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
}

// The repetitions are what produce a median for MedianReporter to pick up. All four benchmarks use
// milliseconds, the unit printed by main.
BENCHMARK(BM_SaveDocument40Sections)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareTransaction40Sections)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListDocuments10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSelect10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Keeps the medians so each command can be set against its bare counterpart at the end.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // Runs arrive here as aggregates too, and only the median is stored. The key is the bare
  // function name, without the suffixes shown on the console, so main can look it up by the name
  // given to BENCHMARK.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    // Passing the runs on keeps the usual console table.
    ConsoleReporter::ReportRuns(runs);
  }
  // Median real time by benchmark function name, in the unit that benchmark was registered with.
  std::map<std::string, double> medians;
};

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the reporter has to outlive the run: its
// medians are read once all benchmarks have finished.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Both names must match the benchmark functions exactly, since a name that is not found prints
  // nothing.
  const auto print_ratio = [&](const char* command, const char* ours, const char* floor,
                               const char* floor_name) {
    const auto mine = reporter.medians.find(ours);
    const auto bare = reporter.medians.find(floor);
    // A command line filter can leave out either side, and a floor of zero cannot be divided by;
    // in both cases the line is dropped.
    if (mine == reporter.medians.end() || bare == reporter.medians.end() || bare->second <= 0) {
      return;
    }
    // With medians of 6 ms for the command and 2 ms for the floor, the ratio printed is 3.0.
    fmt::print("{} median {:.3f} ms, {} {:.3f} ms, ratio {:.1f}\n", command, mine->second,
               floor_name, bare->second, mine->second / bare->second);
  };
  print_ratio("save_document (40 sections)", "BM_SaveDocument40Sections",
              "BM_BareTransaction40Sections", "bare transaction");
  print_ratio("list_documents (10,000 documents)", "BM_ListDocuments10000", "BM_BareSelect10000",
              "bare SELECT");
  benchmark::Shutdown();
  return 0;
}
