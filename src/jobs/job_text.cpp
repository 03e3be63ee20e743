/*
 * Stores a posting's full text and the parse made from it, keeping the two consistent. Saving a
 * different text clears the parse and deletes the posting's matches in the same transaction, since
 * they were derived from the old text. Saving a parse works the other way round: it succeeds only
 * while the stored text is still the one that was parsed. The first needs a transaction because it
 * reads, decides and writes in several statements; the second does it all in one UPDATE.
 */
#include "jobs/job_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <optional>
#include <string>

#include "jobs/job_messages.h"
#include "jobs/job_records.h"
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

// Serves both as the minimum and as the point where counting stops, so a long text is scanned only
// until its eighth visible character.
constexpr int kMinimumVisibleCharacters = 8;

// Code points without the White_Space property, counted up to `enough`; a malformed byte counts
// as a character of its own.
int count_visible_characters(std::string_view text, int enough) {
  int count = 0;
  std::int32_t index = 0;
  const auto length = static_cast<std::int32_t>(text.size());
  // U8_NEXT moves the index past each character and gives a negative code point for malformed
  // input. For example, "ab cd" counts 4, and would be refused as too short.
  while (index < length && count < enough) {
    UChar32 code_point = 0;
    U8_NEXT(text.data(), index, length, code_point);
    if (code_point < 0 || !u_hasBinaryProperty(code_point, UCHAR_WHITE_SPACE)) ++count;
  }
  return count;
}

// Three outcomes: a store error, no such posting (empty optional), or the text, which may itself
// be empty.
Result<std::optional<std::string>> read_stored_text(sqlite3* connection,
                                                    const std::string& job_id) {
  auto statement = QV_TRY(storage::prepare(connection, "SELECT raw_text FROM jobs WHERE id = ?1"));
  QV_TRY_STATUS(bind_values(statement.get(), {std::string_view(job_id)}));
  if (!QV_TRY(storage::step(statement.get()))) return std::nullopt;
  return QV_TRY(storage::column_text(statement.get(), 0));
}

// Must run inside the caller's transaction: if the second statement failed on its own, matches for
// the old text would remain beside the new one.
Status replace_text(sqlite3* connection, std::string_view text, std::int64_t now,
                    const std::string& job_id) {
  auto update = QV_TRY(storage::prepare(
      connection,
      "UPDATE jobs SET raw_text = ?1, parsed_json = NULL, updated_at_epoch_ms = ?2 WHERE id = ?3"));
  QV_TRY_STATUS(run_with(update.get(), {text, now, std::string_view(job_id)}));
  return delete_job_matches_for_job(connection, job_id);
}

}  // namespace

bool raw_text_differs(std::string_view stored, std::string_view expected) {
  return stored != expected;
}

// Works on the connection it is given and opens no transaction, so the deletion becomes part of
// whatever the caller has begun.
Status delete_job_matches_for_job(sqlite3* connection, std::string_view job_id) {
  auto statement =
      QV_TRY(storage::prepare(connection, "DELETE FROM job_matches WHERE job_id = ?1"));
  return run_with(statement.get(), {job_id});
}

Result<void> jobs_save_raw_text(const JobsSaveRawTextInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  // A view into the input, not a copy. The trimmed form is what gets compared and stored, so added
  // outer whitespace alone is no change.
  const std::string_view text = support::trim_unicode_whitespace(input.raw_text);
  if (count_visible_characters(text, kMinimumVisibleCharacters) < kMinimumVisibleCharacters) {
    return failure(std::string(kPostingTextTooShort));
  }
  auto save_failed = [](const std::string& cause) {
    return failure(fill_message(kSavePostingTextFailed, "cause", cause));
  };

  // The write lock is held from the read of the stored text to the commit, so the comparison
  // and the writes are one step no other connection can come between.
  auto transaction = documents::Transaction::begin(connection.get(), "BEGIN IMMEDIATE");
  if (!transaction) return save_failed(transaction.error());
  auto stored = read_stored_text(connection.get(), input.job_id);
  if (!stored) return save_failed(stored.error());
  if (!*stored) return failure(std::string(kPostingGone));
  // Saving the current text again is no change, even against an out-of-date expectation.
  if (**stored == text) return {};
  // Without an expectation the text is replaced unconditionally. With one, the comparison is byte
  // for byte and the expected text is not trimmed.
  if (input.expected_raw_text && raw_text_differs(**stored, *input.expected_raw_text)) {
    return failure(std::string(kPostingTextChanged));
  }
  if (auto replaced = replace_text(connection.get(), text, now, input.job_id); !replaced) {
    return save_failed(replaced.error());
  }
  // The replacement counts as saved only once the commit has succeeded.
  if (auto committed = transaction->commit(); !committed) return save_failed(committed.error());
  return {};
}

Result<void> jobs_save_parsed(const JobsSaveParsedInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  const std::int64_t now = QV_TRY(now_epoch_ms());
  const std::string parsed_json = canonical_json_text(input.parsed);
  // These three also refresh the list columns, but an empty one keeps what is stored: a parse with
  // a title and no city changes the title and leaves the city.
  const std::string title = trimmed_string_member(input.parsed, "title");
  const std::string company = trimmed_string_member(input.parsed, "company");
  const std::string city = trimmed_string_member(input.parsed, "city");

  // One statement: the text test and the write cannot be separated by another connection.
  auto update = [&]() -> Result<std::int64_t> {
    auto statement =
        QV_TRY(storage::prepare(connection.get(),
                                "UPDATE jobs SET parsed_json = ?1, "
                                "title = CASE WHEN ?3 = '' THEN title ELSE ?3 END, "
                                "company = CASE WHEN ?4 = '' THEN company ELSE ?4 END, "
                                "city = CASE WHEN ?5 = '' THEN city ELSE ?5 END, "
                                "updated_at_epoch_ms = ?6 WHERE id = ?7 AND raw_text = ?2"));
    // Values are bound by parameter number, not by place in the SQL: ?2, the text that was parsed,
    // is second here though it stands last in the statement.
    QV_TRY_STATUS(run_with(
        statement.get(),
        {std::string_view(parsed_json), std::string_view(input.raw_text), std::string_view(title),
         std::string_view(company), std::string_view(city), now, std::string_view(input.job_id)}));
    // SQLite counts matched rows even when the new values equal the old, so saving the same parse
    // again still gives 1. Zero means that the id or the text did not match.
    return sqlite3_changes64(connection.get());
  };
  auto changed = update();
  if (!changed) return failure(fill_message(kSaveParseFailed, "cause", changed.error()));
  if (*changed == 0) return failure(std::string(kPostingGoneOrTextChanged));
  return {};
}

}  // namespace qv::jobs
