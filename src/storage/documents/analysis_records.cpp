/*
 * Turns the outcome of an analysis into a row of ai_analysis_records and reads rows back, filtered
 * by document and type. Both commands open the workspace database, bring their input to its stored
 * form through the same helpers, and run one statement, so a filter value compares equal to what a
 * save wrote. The column list and its order are shared by the insert, the select and the row
 * reader.
 */
#include "storage/documents/analysis_records.h"

#include <algorithm>
#include <array>
#include <utility>

#include "storage/documents/content_json.h"
#include "storage/documents/document_records.h"
#include "storage/documents/row_columns.h"
#include "storage/documents/statement_binding.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/clock.h"
#include "support/ids.h"
#include "support/unicode_lowercase.h"
#include "support/unicode_trim.h"

namespace qv::documents {
namespace {

// Accepted names on the left, the stored type on the right. The left names must be lower case
// because the input is lowered before the comparison: " ATS " becomes "ats" and is stored as "jd".
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kAnalysisTypes{{
    {"jd", "jd"},
    {"ats", "jd"},
    {"jd_match", "jd"},
    {"grammar", "grammar"},
    {"grammar_check", "grammar"},
    {"cover_letter", "cover_letter"},
}};

// The order is a contract with three places: the placeholders ?1 to ?9 of the insert with its list
// of values, the select, and the column numbers 0 to 8 in read_ai_analysis_row. A column added or
// moved here must change in all of them.
constexpr const char* kAnalysisColumns =
    "id,\ndocument_id,\nanalysis_type,\npayload_json,\nscore,\nissue_count,\n"
    "target_job_title,\ntarget_company,\ncreated_at_epoch_ms\n";

// Keeps an absent number apart from 0: an analysis without a score is stored as NULL, one that
// scored nothing as 0.
BoundValue integer_or_null(const std::optional<std::int64_t>& value) {
  if (value) return *value;
  return std::nullopt;
}

}  // namespace

void write_json(JsonWriter& out, const AiAnalysisRecord& record) {
  JsonObjectWriter object(out);
  object.member("id", record.id);
  object.member("documentId", record.document_id);
  object.member("analysisType", record.analysis_type);
  // The payload is held as text, so it goes out as a JSON string that the receiver parses once
  // more, not as a nested object.
  object.member("payloadJson", record.payload_json);
  object.member("score", record.score);
  object.member("issueCount", record.issue_count);
  object.member("targetJobTitle", record.target_job_title);
  object.member("targetCompany", record.target_company);
  object.member("createdAtEpochMs", record.created_at_epoch_ms);
}

Result<std::string> normalize_analysis_type(std::string_view value) {
  // Text that cannot be lowered takes the same way out as an unknown name, so the caller sees one
  // kind of error.
  auto lowered = support::lowercase_unicode(support::trim_unicode_whitespace(value));
  if (lowered) {
    for (const auto& [name, stored] : kAnalysisTypes) {
      if (*lowered == name) return std::string(stored);
    }
  }
  return failure(fill_message(storage::kUnsupportedAnalysisType, "type", value));
}

std::optional<std::string> normalize_optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = support::trim_unicode_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::int64_t clamp_analysis_list_limit(std::optional<std::uint32_t> limit) {
  // The value is widened to 64 bits before clamping, so the full unsigned range fits: 0 gives 1,
  // 25 stays 25, and 4000000000 gives 50.
  return std::clamp<std::int64_t>(limit.value_or(10), 1, 50);
}

// Expects a statement standing on a row whose columns follow kAnalysisColumns. Columns 4 to 7 may
// be NULL and become empty optionals; the first column that cannot be read ends the call with its
// error.
Result<AiAnalysisRecord> read_ai_analysis_row(sqlite3_stmt* statement) {
  AiAnalysisRecord record;
  record.id = QV_TRY(storage::column_text(statement, 0));
  record.document_id = QV_TRY(storage::column_text(statement, 1));
  record.analysis_type = QV_TRY(storage::column_text(statement, 2));
  record.payload_json = QV_TRY(storage::column_text(statement, 3));
  record.score = QV_TRY(column_optional_int64(statement, 4));
  record.issue_count = QV_TRY(column_optional_int64(statement, 5));
  record.target_job_title = QV_TRY(column_optional_text(statement, 6));
  record.target_company = QV_TRY(column_optional_text(statement, 7));
  record.created_at_epoch_ms = QV_TRY(storage::column_int64(statement, 8));
  return record;
}

Result<AiAnalysisRecord> save_ai_analysis_record(const SaveAiAnalysisRecordInput& input,
                                                 platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // The trimmed id is used for the check, the row and the answer, so surrounding blanks cannot
  // make a known document look unknown.
  const std::string document_id(support::trim_unicode_whitespace(input.document_id));
  if (document_id.empty()) return failure(std::string(storage::kDocumentIdRequired));
  // Asked before the insert so that an unknown document gets a message of its own instead of a
  // general save failure.
  auto exists = ensure_document_exists(connection.get(), document_id);
  if (!exists) {
    return failure(
        fill_message(storage::kValidateDocumentForAnalysisFailed, "cause", exists.error()));
  }
  if (!*exists) return failure(fill_message(storage::kDocumentNotFound, "id", document_id));

  AiAnalysisRecord record;
  record.document_id = document_id;
  record.analysis_type = QV_TRY(normalize_analysis_type(input.analysis_type));
  record.payload_json = canonical_content_json(input.payload);
  // Out-of-range scores are pulled in, not refused: 130 becomes 100 and -5 becomes 0, while an
  // absent score stays absent. The issue count below has a lower bound alone.
  if (input.score) record.score = std::clamp<std::int64_t>(*input.score, 0, 100);
  if (input.issue_count) record.issue_count = std::max<std::int64_t>(*input.issue_count, 0);
  record.target_job_title = normalize_optional_text(input.target_job_title);
  record.target_company = normalize_optional_text(input.target_company);
  record.created_at_epoch_ms = QV_TRY(now_epoch_ms());
  record.id = new_uuid_v4();

  auto statement = storage::prepare(
      connection.get(), std::string("INSERT INTO ai_analysis_records (\n") + kAnalysisColumns +
                            ")\nVALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  // Folds a failed prepare and a failed run into one status, so both are reported under the same
  // save message.
  Status inserted = statement ? Status() : failure(statement.error());
  if (inserted) {
    inserted = run_with(statement->get(),
                        {record.id, record.document_id, record.analysis_type, record.payload_json,
                         integer_or_null(record.score), integer_or_null(record.issue_count),
                         text_or_null(record.target_job_title), text_or_null(record.target_company),
                         record.created_at_epoch_ms});
  }
  if (!inserted)
    return failure(fill_message(storage::kSaveAnalysisFailed, "cause", inserted.error()));
  // The answer is the record as built, not read back; it matches the row because the values were
  // normalised before they were bound.
  return record;
}

Result<std::vector<AiAnalysisRecord>> list_ai_analysis_records(
    const ListAiAnalysisRecordsInput& input, platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  // A blank document id means no filter. A blank type does not: it is not among the known names,
  // so normalize_analysis_type refuses it below.
  const std::optional<std::string> document_filter = normalize_optional_text(input.document_id);
  std::optional<std::string> type_filter;
  if (input.analysis_type) type_filter = QV_TRY(normalize_analysis_type(*input.analysis_type));
  const std::int64_t limit = clamp_analysis_list_limit(input.limit);

  // An unset filter is bound as NULL, which makes its condition true for all rows, so one
  // statement serves the four combinations of filters. Reusing ?1 and ?2 lets each value be bound
  // once.
  auto statement =
      storage::prepare(connection.get(), std::string("SELECT\n") + kAnalysisColumns +
                                             "FROM ai_analysis_records\n"
                                             "WHERE (?1 IS NULL OR document_id = ?1)\n"
                                             "AND (?2 IS NULL OR analysis_type = ?2)\n"
                                             "ORDER BY created_at_epoch_ms DESC\nLIMIT ?3");
  if (!statement)
    return failure(fill_message(storage::kPrepareAnalysisQueryFailed, "cause", statement.error()));
  if (auto bound = bind_values(statement->get(),
                               {text_or_null(document_filter), text_or_null(type_filter), limit});
      !bound) {
    return failure(fill_message(storage::kQueryAnalysisFailed, "cause", bound.error()));
  }
  std::vector<AiAnalysisRecord> records;
  // Ends when a step reports no further row. A step or row that fails drops the records gathered
  // so far, so the caller gets the full list up to the limit or an error, not a part of it.
  while (true) {
    auto has_row = storage::step(statement->get());
    if (!has_row)
      return failure(fill_message(storage::kQueryAnalysisFailed, "cause", has_row.error()));
    if (!*has_row) return records;
    auto record = read_ai_analysis_row(statement->get());
    if (!record) return failure(fill_message(storage::kMapAnalysisFailed, "cause", record.error()));
    records.push_back(std::move(*record));
  }
}

}  // namespace qv::documents
