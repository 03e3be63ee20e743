/*
 * Turns the library commands into SQL on the `jobs` table: an upsert for saving, a filtered SELECT
 * for a page, a lookup by id, and deletes for one or many ids. Caller input reaches SQLite as
 * bound values, and the only text spliced into a query is the shared column list and a fixed
 * condition chosen by name. Both batch commands hold a transaction and return their count after
 * its commit. Errors from opening the workspace or reading the clock go back unchanged, while
 * later store errors are wrapped in the command's own message as its cause.
 */
#include "jobs/job_library.h"

#include <string_view>
#include <utility>

#include "jobs/job_messages.h"
#include "storage/documents/statement_binding.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/unicode_trim.h"

namespace qv::jobs {
namespace {

using documents::bind_values;
using documents::run_with;
using documents::Transaction;

// ?11 fills both timestamps on insert, but the conflict branch moves only the update time, so the
// creation time stays that of the first save. That branch also leaves source, source_label and
// official as first stored, and never touches raw_text or parsed_json: saving a known posting
// again keeps its full text and its parse.
constexpr std::string_view kUpsertPosting =
    "INSERT INTO jobs (id, title, url, company, city, salary, source, source_label, official, "
    "posting_json, created_at_epoch_ms, updated_at_epoch_ms) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11) "
    "ON CONFLICT(id) DO UPDATE SET title = excluded.title, url = excluded.url, "
    "company = excluded.company, city = excluded.city, salary = excluded.salary, "
    "posting_json = excluded.posting_json, updated_at_epoch_ms = excluded.updated_at_epoch_ms";

// The list input with its defaults filled in. An empty keyword, city or source means no
// restriction, which the query tests in SQL.
struct LibraryFilter {
  std::string keyword;
  std::string pattern;
  std::string city;
  std::string source;
  std::string body;
  std::int64_t limit = 100;
};

// Absent and blank fields come out alike for keyword, city and source, because an absent one
// becomes the same empty string that trimming leaves.
LibraryFilter normalise_filter(const JobsLibraryInput& input) {
  auto trimmed = [](const std::optional<std::string>& text, std::string_view absent) {
    return text ? std::string(support::trim_unicode_whitespace(*text)) : std::string(absent);
  };
  LibraryFilter filter;
  filter.keyword = trimmed(input.keyword, "");
  // "%" and "_" inside the keyword stay wildcards: the interface's search relies on LIKE as is.
  filter.pattern = "%" + filter.keyword + "%";
  filter.city = trimmed(input.city, "");
  filter.source = trimmed(input.source, "");
  filter.body = trimmed(input.body, "all");
  // Bounds the page size: an absent limit keeps the default 100, 0 becomes 1, 30 stays 30 and 700
  // is cut to 500.
  if (input.limit) filter.limit = *input.limit == 0 ? 1 : std::min<std::int64_t>(*input.limit, 500);
  return filter;
}

// SQLite's TRIM strips only U+0020 and its LENGTH counts code points: "thin" is what the
// database itself measures, not our Unicode trim.
std::string_view body_condition(std::string_view body) {
  // Each branch answers a literal that begins with " AND", ready to be appended to the WHERE
  // clause. The caller's word only selects a literal and is never put into the SQL itself; "all"
  // and any unknown word add no condition.
  if (body == "empty") return " AND TRIM(COALESCE(raw_text, '')) = ''";
  if (body == "hasBody") return " AND TRIM(COALESCE(raw_text, '')) <> ''";
  if (body == "thin") {
    // Blank text counts as "empty", not "thin". After trimming, 119 code points are thin and 120
    // are not.
    return " AND TRIM(COALESCE(raw_text, '')) <> '' AND LENGTH(TRIM(raw_text)) < 120";
  }
  if (body == "parsed") return " AND parsed_json IS NOT NULL";
  if (body == "unparsed") return " AND parsed_json IS NULL";
  return "";
}

// Builds one statement whose parameters are the same whatever filter is set, so the binding list
// below never has to change with it.
Result<std::vector<JobPosting>> query_library_page(sqlite3* connection,
                                                   const LibraryFilter& filter) {
  // Each test starts with a comparison to '' that switches it off when the filter is empty. The
  // keyword may match in title, company or city, whereas the city and source filters must equal
  // the column exactly.
  std::string sql = "SELECT " + std::string(kPostingColumns) +
                    " FROM jobs WHERE (?1 = '' OR title LIKE ?2 OR company LIKE ?2 OR city LIKE "
                    "?2) AND (?3 = '' OR city = ?3) AND (?4 = '' OR source = ?4)";
  sql += body_condition(filter.body);
  sql += " ORDER BY updated_at_epoch_ms DESC LIMIT ?5";
  auto statement = QV_TRY(storage::prepare(connection, sql));
  QV_TRY_STATUS(
      bind_values(statement.get(),
                  {std::string_view(filter.keyword), std::string_view(filter.pattern),
                   std::string_view(filter.city), std::string_view(filter.source), filter.limit}));
  std::vector<JobPosting> items;
  // One unreadable row fails the whole page; no partial list is returned.
  while (QV_TRY(storage::step(statement.get()))) {
    items.push_back(QV_TRY(read_job_posting_row(statement.get())));
  }
  return items;
}

// Shared by the single and the batch delete. The change count belongs to the connection's latest
// finished write, so it must be read before anything else is written there. SQLite leaves rows
// removed by a foreign key cascade out of it, so match rows do not inflate the result.
Result<std::int64_t> delete_posting(sqlite3* connection, sqlite3_stmt* statement,
                                    const std::string& job_id) {
  QV_TRY_STATUS(run_with(statement, {std::string_view(job_id)}));
  return sqlite3_changes64(connection);
}

}  // namespace

Result<std::uint32_t> jobs_save_postings(const JobsSavePostingsInput& input,
                                         platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  auto save_failed = [](const std::string& cause) {
    return failure(fill_message(kSavePostingFailed, "cause", cause));
  };

  // One transaction for the whole batch: a failing item must not leave the batch half-stored,
  // and one commit is far cheaper than a journal sync per item.
  auto transaction = Transaction::begin(connection.get(), "BEGIN IMMEDIATE");
  // BEGIN IMMEDIATE takes the write lock up front, so a competing writer shows up here, before any
  // item has been processed.
  if (!transaction) return save_failed(transaction.error());
  auto statement = storage::prepare(connection.get(), kUpsertPosting);
  if (!statement) return save_failed(statement.error());

  std::uint32_t count = 0;
  for (const JsonValue& item : input.items) {
    const std::string id = trimmed_string_member(item, "id");
    // An item without a usable id is skipped and not counted, and the batch goes on. An id that
    // appears twice is written twice, the later item updating the earlier, and counts as 2.
    if (id.empty()) continue;
    const std::string title = trimmed_string_member(item, "title");
    const std::string url = trimmed_string_member(item, "url");
    const std::string company = trimmed_string_member(item, "company");
    const std::string city = trimmed_string_member(item, "city");
    const std::string salary = trimmed_string_member(item, "salary");
    const std::string source = trimmed_string_member(item, "source");
    const std::string source_label = trimmed_string_member(item, "sourceLabel");
    const auto official_member = item.find("official");
    // Only a JSON true marks the posting official; the number 1, the text "true" or a missing
    // member all store 0.
    const bool official = official_member != item.end() && official_member->is_boolean() &&
                          official_member->get<bool>();
    // The whole item is stored, not just the members copied into columns, and its strings are not
    // trimmed here.
    const std::string posting_json = canonical_json_text(item);
    auto written =
        run_with(statement->get(),
                 {std::string_view(id), std::string_view(title), std::string_view(url),
                  std::string_view(company), std::string_view(city), std::string_view(salary),
                  std::string_view(source), std::string_view(source_label),
                  std::int64_t{official ? 1 : 0}, std::string_view(posting_json), now});
    if (!written) return save_failed(written.error());
    ++count;
  }
  if (auto committed = transaction->commit(); !committed) return save_failed(committed.error());
  return count;
}

Result<JobsLibraryPage> jobs_list_library(const JobsLibraryInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const LibraryFilter filter = normalise_filter(input);
  auto items = query_library_page(connection.get(), filter);
  if (!items) return failure(fill_message(kReadLibraryFailed, "cause", items.error()));
  // Counts the whole table, regardless of the filter: with 40 postings stored and 3 matching,
  // items holds 3 and total is 40.
  auto total = storage::query_optional_int64(connection.get(), "SELECT COUNT(*) FROM jobs");
  if (!total) return failure(fill_message(kCountLibraryFailed, "cause", total.error()));
  return JobsLibraryPage{.items = std::move(*items),
                         .total = static_cast<std::uint32_t>(total->value_or(0))};
}

Result<std::optional<JobPosting>> jobs_get_job(const std::string& job_id,
                                               platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // The lambda gives the QV_TRY steps a place to return to, so a failure in any of them gets the
  // same message below. An unknown id is no failure but an empty optional.
  auto read = [&]() -> Result<std::optional<JobPosting>> {
    auto statement = QV_TRY(storage::prepare(
        connection.get(), "SELECT " + std::string(kPostingColumns) + " FROM jobs WHERE id = ?1"));
    QV_TRY_STATUS(bind_values(statement.get(), {std::string_view(job_id)}));
    if (!QV_TRY(storage::step(statement.get()))) return std::nullopt;
    return QV_TRY(read_job_posting_row(statement.get()));
  };
  auto posting = read();
  if (!posting) return failure(fill_message(kReadPostingFailed, "cause", posting.error()));
  return std::move(*posting);
}

Result<bool> jobs_delete_job(const std::string& job_id, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto statement = storage::prepare(connection.get(), "DELETE FROM jobs WHERE id = ?1");
  if (!statement) return failure(fill_message(kDeletePostingFailed, "cause", statement.error()));
  auto deleted = delete_posting(connection.get(), statement->get(), job_id);
  if (!deleted) return failure(fill_message(kDeletePostingFailed, "cause", deleted.error()));
  // False means no posting had this id, which is not treated as an error.
  return *deleted > 0;
}

Result<std::uint32_t> jobs_delete_jobs(const JobsDeleteJobsInput& input, platform::AppHandle& app) {
  // Nothing to delete, so the workspace is not even opened.
  if (input.ids.empty()) return 0u;
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto delete_failed = [](const std::string& cause) {
    return failure(fill_message(kDeletePostingFailed, "cause", cause));
  };
  // A deferred transaction takes the write lock only at the first DELETE, since nothing is read
  // beforehand that the deletes depend on.
  auto transaction = Transaction::begin(connection.get(), "BEGIN DEFERRED");
  if (!transaction) return delete_failed(transaction.error());
  auto statement = storage::prepare(connection.get(), "DELETE FROM jobs WHERE id = ?1");
  if (!statement) return delete_failed(statement.error());
  std::uint32_t count = 0;
  for (const std::string& id : input.ids) {
    auto deleted = delete_posting(connection.get(), statement->get(), id);
    if (!deleted) return delete_failed(deleted.error());
    // Adds the rows really removed, so unknown and repeated ids add 0: for the ids a, a, b with
    // only a stored, the answer is 1.
    count += static_cast<std::uint32_t>(*deleted);
  }
  if (auto committed = transaction->commit(); !committed) return delete_failed(committed.error());
  return count;
}

}  // namespace qv::jobs
