/*
 * Converts between the three forms of a record: a SQLite row, the struct the commands return, and
 * the JSON sent out. The row readers take columns by position, so they work only on a statement
 * that selected the matching column list from the header. JSON columns are decoded leniently, with
 * a fallback for text that does not parse, while a failed column read fails the whole record. The
 * canonical writer is the counterpart for storing, and the guards on saving matches depend on its
 * output being stable.
 */
#include "jobs/job_records.h"

#include <utility>

#include "storage/sqlite.h"
#include "support/json_reader.h"
#include "support/unicode_trim.h"

namespace qv::jobs {

std::optional<JsonValue> parse_stored_json(std::string_view stored) {
  if (support::trim_unicode_whitespace(stored).empty()) return std::nullopt;
  auto parsed = parse_json_text(stored);
  // The parser's error is dropped on purpose of the return type: callers learn only that there is
  // no value and choose their own fallback.
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// Both sides of the stale-write guard come through here: jobs_save_parsed stores this text, and
// the match writers compare their expected parse with it. Changing the format would make parses
// already stored stop matching.
std::string canonical_json_text(const JsonValue& value) {
  // The writer sorts members at every depth and keeps whole floats as "3.0"; it has no failure
  // of its own (NaN and infinities, which JSON text cannot hold anyway, write as null).
  return write_compact_json(value);
}

std::string trimmed_string_member(const JsonValue& value, const char* name) {
  if (!value.is_object()) return {};
  const auto found = value.find(name);
  if (found == value.end() || !found->is_string()) return {};
  // Trimming yields a view into the member's string, so the result is copied to outlive the JSON
  // value.
  return std::string(support::trim_unicode_whitespace(found->get_ref<const std::string&>()));
}

// Cannot fail: damaged JSON leaves the defaults set here, an empty object for `posting` and null
// for `parsed`, so one bad column does not hide the posting.
JobPosting build_job_posting(std::string id, std::string title, std::string url,
                             std::string company, std::string city, std::string salary,
                             std::string source, std::string source_label, std::int64_t official,
                             std::string_view posting_json,
                             const std::optional<std::string>& parsed_json, std::string raw_text) {
  JobPosting posting{.id = std::move(id),
                     .title = std::move(title),
                     .url = std::move(url),
                     .company = std::move(company),
                     .city = std::move(city),
                     .salary = std::move(salary),
                     .source = std::move(source),
                     .source_label = std::move(source_label),
                     .official = official != 0,
                     .posting = JsonValue::object(),
                     .parsed = nullptr,
                     .raw_text = std::move(raw_text)};
  if (auto value = parse_stored_json(posting_json)) posting.posting = std::move(*value);
  if (parsed_json) {
    if (auto value = parse_stored_json(*parsed_json)) posting.parsed = std::move(*value);
  }
  return posting;
}

// The indexes follow kPostingColumns: 0 to 7 are the texts from id to source_label, 8 is official,
// and 9 to 11 are the two JSON columns and the raw text. A column added in the middle of that list
// shifts every later index here.
Result<JobPosting> read_job_posting_row(sqlite3_stmt* row) {
  std::string texts[8];
  for (int column = 0; column < 8; ++column) {
    texts[column] = QV_TRY(storage::column_text(row, column));
  }
  const std::int64_t official = QV_TRY(storage::column_int64(row, 8));
  // A view into memory SQLite owns, valid only while the statement stays on this row; it is parsed
  // before this function returns.
  const std::string_view posting_json = QV_TRY(storage::column_text_view(row, 9));
  const std::optional<std::string> parsed_json = QV_TRY(storage::column_optional_text(row, 10));
  std::string raw_text = QV_TRY(storage::column_text(row, 11));
  return build_job_posting(std::move(texts[0]), std::move(texts[1]), std::move(texts[2]),
                           std::move(texts[3]), std::move(texts[4]), std::move(texts[5]),
                           std::move(texts[6]), std::move(texts[7]), official, posting_json,
                           parsed_json, std::move(raw_text));
}

// Follows kMatchColumns, where job_id comes before resume_id, the reverse of the order in the
// INSERT statements.
Result<JobMatch> read_job_match_row(sqlite3_stmt* row) {
  JobMatch match;
  match.id = QV_TRY(storage::column_text(row, 0));
  match.job_id = QV_TRY(storage::column_text(row, 1));
  match.resume_id = QV_TRY(storage::column_text(row, 2));
  match.score = QV_TRY(storage::column_int64(row, 3));
  const std::string_view result_json = QV_TRY(storage::column_text_view(row, 4));
  // An unreadable result becomes an empty object, whereas an absent or unreadable tailored text
  // becomes null, so readers can tell that nothing was tailored.
  match.result = parse_stored_json(result_json).value_or(JsonValue::object());
  const std::optional<std::string> tailored_json = QV_TRY(storage::column_optional_text(row, 5));
  match.tailored = nullptr;
  if (tailored_json) {
    if (auto value = parse_stored_json(*tailored_json)) match.tailored = std::move(*value);
  }
  const std::int64_t updated = QV_TRY(storage::column_int64(row, 6));
  // Clamped before the cast, since a stored -1 would otherwise turn into 18446744073709551615.
  match.updated_at_epoch_ms = updated < 0 ? 0 : static_cast<std::uint64_t>(updated);
  return match;
}

// The member names are the outward contract and differ from the column names, as in sourceLabel
// for source_label.
void write_json(JsonWriter& out, const JobPosting& posting) {
  JsonObjectWriter object(out);
  object.member("id", posting.id);
  object.member("title", posting.title);
  object.member("url", posting.url);
  object.member("company", posting.company);
  object.member("city", posting.city);
  object.member("salary", posting.salary);
  object.member("source", posting.source);
  object.member("sourceLabel", posting.source_label);
  object.member("official", posting.official);
  object.member("posting", posting.posting);
  object.member("parsed", posting.parsed);
  object.member("rawText", posting.raw_text);
}

void write_json(JsonWriter& out, const JobMatch& match) {
  JsonObjectWriter object(out);
  object.member("id", match.id);
  object.member("jobId", match.job_id);
  object.member("resumeId", match.resume_id);
  object.member("score", match.score);
  object.member("result", match.result);
  object.member("tailored", match.tailored);
  object.member("updatedAtEpochMs", match.updated_at_epoch_ms);
}

void write_json(JsonWriter& out, const JobsLibraryPage& page) {
  JsonObjectWriter object(out);
  // Items are the filtered page, total the size of the whole library, so the two need not agree.
  object.member("items", page.items);
  object.member("total", page.total);
}

}  // namespace qv::jobs
