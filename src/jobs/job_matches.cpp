/*
 * Saves and reads what was worked out for a resume and a posting. Both writers take the same path:
 * they turn the result and the parse the caller relied on into canonical text, then hand a guarded
 * statement to one helper, whose answer separates a store error from a refused write. The two
 * writers share a row but fill different columns of it, so a match and a tailored resume can be
 * saved in either order without overwriting each other. The readers share a single SELECT and
 * differ only in its WHERE clause.
 */
#include "jobs/job_matches.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "jobs/job_messages.h"
#include "storage/documents/statement_binding.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/ids.h"

namespace qv::jobs {
namespace {

using documents::bind_values;
using documents::BoundValue;

// The row is inserted or updated only when the posting's stored reading is, byte for byte, the
// canonical text of what the caller worked from; RETURNING tells the guard's verdict apart.
constexpr std::string_view kSaveMatch =
    "INSERT INTO job_matches (id, resume_id, job_id, result_json, score, created_at_epoch_ms, "
    "updated_at_epoch_ms) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?6 "
    "WHERE EXISTS (SELECT 1 FROM jobs WHERE id = ?3 AND parsed_json = ?7) "
    "ON CONFLICT (resume_id, job_id) DO UPDATE SET result_json = excluded.result_json, "
    "score = excluded.score, updated_at_epoch_ms = excluded.updated_at_epoch_ms "
    "RETURNING id";

// Leaves score and result_json alone: an existing row keeps its values, and a fresh one gets the
// column defaults. With no score to bind, the time is ?5 and the expected parse ?6, one place
// earlier than in the statement above.
constexpr std::string_view kSaveTailored =
    "INSERT INTO job_matches (id, resume_id, job_id, tailored_json, created_at_epoch_ms, "
    "updated_at_epoch_ms) SELECT ?1, ?2, ?3, ?4, ?5, ?5 "
    "WHERE EXISTS (SELECT 1 FROM jobs WHERE id = ?3 AND parsed_json = ?6) "
    "ON CONFLICT (resume_id, job_id) DO UPDATE SET tailored_json = excluded.tailored_json, "
    "updated_at_epoch_ms = excluded.updated_at_epoch_ms "
    "RETURNING id";

// Runs a guarded writer: the returned id, or nothing when the guard held the write back.
Result<std::optional<std::string>> run_guarded(sqlite3* connection, std::string_view sql,
                                               std::initializer_list<BoundValue> values) {
  auto statement = QV_TRY(storage::prepare(connection, sql));
  QV_TRY_STATUS(bind_values(statement.get(), values));
  // No row came back, so the EXISTS test failed: the posting is gone, has no parse, or its parse
  // differs from the expected text.
  if (!QV_TRY(storage::step(statement.get()))) return std::nullopt;
  std::string id = QV_TRY(storage::column_text(statement.get(), 0));
  // The statement is run to its end after the id has been copied out, because outside an explicit
  // transaction SQLite commits only once the statement finishes. An error at this point must
  // therefore fail the save.
  QV_TRY_STATUS(storage::run_to_completion(statement.get()));
  return id;
}

// The clause is joined into the SQL text, so it must be a constant of this code; the caller's data
// belongs in the values, listed in the order of the clause's parameters.
Result<std::vector<JobMatch>> query_matches(sqlite3* connection, std::string_view where,
                                            std::initializer_list<BoundValue> values) {
  auto statement =
      QV_TRY(storage::prepare(connection, "SELECT " + std::string(kMatchColumns) +
                                              " FROM job_matches " + std::string(where)));
  QV_TRY_STATUS(bind_values(statement.get(), values));
  std::vector<JobMatch> matches;
  while (QV_TRY(storage::step(statement.get()))) {
    matches.push_back(QV_TRY(read_job_match_row(statement.get())));
  }
  return matches;
}

}  // namespace

Result<std::string> jobs_save_match(const JobsSaveMatchInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  // Used only if a row is inserted. On a conflict the stored id stays and RETURNING gives that one
  // back.
  const std::string new_id = new_uuid_v4();
  const std::string result_json = canonical_json_text(input.result);
  // The expected parse is rewritten in canonical form, so member order in the caller's copy does
  // not matter: {"b":1,"a":2} and {"a":2,"b":1} give the same text to compare.
  const std::string expected_json = canonical_json_text(input.expected_parsed);
  auto saved = run_guarded(
      connection.get(), kSaveMatch,
      {std::string_view(new_id), std::string_view(input.resume_id), std::string_view(input.job_id),
       std::string_view(result_json), input.score, now, std::string_view(expected_json)});
  if (!saved) return failure(fill_message(kSaveMatchFailed, "cause", saved.error()));
  // The outer result was fine but holds no id: the guard refused, which the user is told as a
  // changed parse and not as a store error.
  if (!*saved) return failure(std::string(kParseChangedBeforeMatch));
  return std::move(**saved);
}

Result<void> jobs_save_tailored(const JobsSaveTailoredInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  const std::string new_id = new_uuid_v4();
  const std::string tailored_json = canonical_json_text(input.tailored);
  const std::string expected_json = canonical_json_text(input.expected_parsed);
  auto saved = run_guarded(
      connection.get(), kSaveTailored,
      {std::string_view(new_id), std::string_view(input.resume_id), std::string_view(input.job_id),
       std::string_view(tailored_json), now, std::string_view(expected_json)});
  if (!saved) return failure(fill_message(kSaveRewriteFailed, "cause", saved.error()));
  // Same refusal as for a match, with wording that asks for a new rewrite.
  if (!*saved) return failure(std::string(kParseChangedBeforeRewrite));
  return {};
}

Result<std::optional<JobMatch>> jobs_find_match(const JobsFindMatchInput& input,
                                                platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto matches = query_matches(connection.get(), "WHERE resume_id = ?1 AND job_id = ?2",
                               {std::string_view(input.resume_id), std::string_view(input.job_id)});
  if (!matches) return failure(fill_message(kReadMatchesFailed, "cause", matches.error()));
  // The upserts rely on (resume_id, job_id) being unique, so there is at most one row to take. No
  // match yet is a normal, empty answer.
  if (matches->empty()) return std::nullopt;
  return std::move(matches->front());
}

Result<std::vector<JobMatch>> jobs_list_matches(const JobsListMatchesInput& input,
                                                platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  auto matches =
      query_matches(connection.get(), "WHERE resume_id = ?1 ORDER BY updated_at_epoch_ms DESC",
                    {std::string_view(input.resume_id)});
  if (!matches) return failure(fill_message(kReadMatchesFailed, "cause", matches.error()));
  return std::move(*matches);
}

}  // namespace qv::jobs
