/*
 * Loads six legacy tables into plain records first and converts them only when all have been read,
 * so a bad column or value stops the import before any row is built. Each table has a static
 * description and a row converter, and read_legacy_table runs both through the same query loop.
 * transform_records then goes from parent to child, collecting document and session ids as it goes
 * and testing each child's reference against them. Repairs are reported through the one warnings
 * list handed down from read_staged_legacy_database, whose order follows the order of the calls.
 */
#include "importer/legacy_reader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <unordered_set>
#include <utility>

#include "importer/import_messages.h"
#include "importer/importer_dry_run.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "support/json_writer.h"
#include "support/utf8.h"

namespace qv::importer {
namespace {

// The Legacy...Record types hold values as stored: times are not yet in milliseconds, JSON is
// unparsed text and no default is applied. An optional field is one that may be NULL; NULL in any
// other field fails the read.
struct LegacyResumeRecord {
  std::string id, title, template_id;
  std::optional<std::string> theme_config;
  std::string language;
  std::optional<std::string> target_job_title, target_company;
  std::int64_t created_at = 0, updated_at = 0;
};

struct LegacyResumeSectionRecord {
  std::string id, resume_id, type, title;
  // visible stays an integer here and becomes a bool through != 0 later, so 2 counts as visible.
  std::int64_t sort_order = 0, visible = 0;
  std::optional<std::string> content;
  std::int64_t created_at = 0, updated_at = 0;
};

struct LegacyChatSessionRecord {
  std::string id, resume_id, title;
  std::int64_t created_at = 0, updated_at = 0;
};

struct LegacyChatMessageRecord {
  std::string id, session_id, role, content;
  std::optional<std::string> metadata;
  std::int64_t created_at = 0;
};

struct LegacyJdAnalysisRecord {
  std::string id, resume_id, job_description;
  std::optional<std::string> target_job_title, target_company, result;
  // The two scores part ways later: overall_score becomes the score of the analysis row, while
  // ats_score goes into its JSON payload.
  std::int64_t overall_score = 0, ats_score = 0, created_at = 0;
};

struct LegacyGrammarCheckRecord {
  std::string id, resume_id;
  std::optional<std::string> result;
  std::int64_t score = 0, issue_count = 0, created_at = 0;
};

// Reads a row's columns in order with the storage classes the legacy schema promises; the
// reader never coerces a value.
class LegacyRow {
 public:
  // Borrows a statement that step has just placed on a row. The object is good for that row only,
  // since the next step replaces the column values.
  explicit LegacyRow(sqlite3_stmt* statement) : statement_(statement) {}

  Result<std::string> text() {
    auto value = QV_TRY(optional_text());
    // optional_text has already moved column_ on, so the column that was NULL is column_ - 1: for
    // the first column, column_ is now 1 and the message says 0.
    if (!value) return failure(fmt::format("column {} is NULL", column_ - 1));
    return std::move(*value);
  }

  Result<std::optional<std::string>> optional_text() {
    const int column = column_++;
    // The type is asked for before the value is fetched, because sqlite3_column_text would convert
    // a number to text and the original storage class would be lost.
    const int type = sqlite3_column_type(statement_, column);
    if (type == SQLITE_NULL) return std::optional<std::string>();
    if (type != SQLITE_TEXT) return failure(fmt::format("column {} is not text", column));
    // The text is fetched before its byte count, so that the count belongs to the UTF-8 form.
    // Building the string from that count also keeps embedded NUL bytes, which a C string copy
    // would cut off.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    std::string text(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    if (!support::is_valid_utf8(text)) return failure(fmt::format("column {} is not valid UTF-8", column));
    return std::optional<std::string>(std::move(text));
  }

  Result<std::int64_t> integer() {
    const int column = column_++;
    // NULL, a real such as 3.0 and a text such as '3' all fail here; sqlite3_column_int64 alone
    // would turn each into a number.
    if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER) {
      return failure(fmt::format("column {} is not an integer", column));
    }
    return static_cast<std::int64_t>(sqlite3_column_int64(statement_, column));
  }

 private:
  sqlite3_stmt* statement_;
  // Zero-based index of the next column to read. Each read advances it once, so the calls must
  // follow the order of the SELECT list.
  int column_ = 0;
};

// Describes one table's query. The views do not own their text, so they must point at storage that
// outlives the description, as string literals do.
struct LegacyTableRead {
  std::string_view table;
  // When false, a missing table reads as an empty list. When true, the table's existence is not
  // tested again, as read_legacy_records has done so.
  bool required;
  // Checked before the query is prepared, so an outdated schema is reported by its missing column
  // names. Columns that may be absent stay out of this list and use a placeholder in select.
  std::vector<std::string_view> required_columns;
  // The selected columns; "{target_job_title}" and "{target_company}" stand for the optional
  // columns' expressions.
  std::string_view select;
  // Each description ends its order with id, so rows with equal times still come out in the same
  // order on every run.
  std::string_view order_by;
  // Messages of the list, each with its "{cause}".
  std::string_view prepare_message, read_message, collect_message;
};

// A lambda cannot be deduced as a std::function, so callers name Record explicitly when they call
// read_legacy_table.
template <typename Record>
using RowConverter = std::function<Result<Record>(LegacyRow&)>;

// Checks the schema, builds and prepares the SELECT, then steps through it, converting one row at
// a time. The first failure discards the records gathered so far; an empty table gives an empty
// vector.
template <typename Record>
Result<std::vector<Record>> read_legacy_table(sqlite3* connection, const LegacyTableRead& read,
                                              const RowConverter<Record>& convert) {
  const std::string table(read.table);
  if (!read.required && !QV_TRY(legacy_table_exists(connection, table))) {
    return std::vector<Record>();
  }
  const LegacyColumnSet columns = QV_TRY(legacy_table_columns(connection, read.table));
  QV_TRY_STATUS(require_legacy_columns(columns, read.table, read.required_columns));
  // The format is known only at run time, hence fmt::runtime; arguments that a select does not
  // mention are ignored. For a table without target_company, "{target_company} AS target_company"
  // becomes "NULL AS target_company", so the number and positions of the columns stay the same.
  const std::string select = fmt::format(
      fmt::runtime(read.select),
      fmt::arg("target_job_title", legacy_optional_column_expr(columns, "target_job_title")),
      fmt::arg("target_company", legacy_optional_column_expr(columns, "target_company")));
  auto statement = storage::prepare(
      connection, fmt::format("SELECT {} FROM {} ORDER BY {}", select, table, read.order_by));
  if (!statement) return failure(fill_message(read.prepare_message, "cause", statement.error()));

  std::vector<Record> records;
  // first separates a query that fails on its first step, reported with read_message, from one
  // that breaks off later, reported with collect_message.
  for (bool first = true;; first = false) {
    auto has_row = storage::step(statement->get());
    if (!has_row) {
      return failure(
          fill_message(first ? read.read_message : read.collect_message, "cause", has_row.error()));
    }
    if (!*has_row) break;
    // A new LegacyRow for each row starts the column index at 0 again.
    LegacyRow row(statement->get());
    auto record = convert(row);
    // A value of the wrong kind is a collect failure even in the first row, because by then the
    // query itself has run.
    if (!record) return failure(fill_message(read.collect_message, "cause", record.error()));
    records.push_back(std::move(*record));
  }
  return records;
}

Result<std::vector<LegacyResumeRecord>> read_legacy_resumes(sqlite3* connection) {
  // Built once, on the first call, and shared by later ones.
  static const LegacyTableRead read{
      "resumes", true,
      {"id", "title", "template", "theme_config", "language", "created_at", "updated_at"},
      "id, title, template, theme_config, language, {target_job_title} AS target_job_title, "
      "{target_company} AS target_company, created_at, updated_at",
      "updated_at DESC, created_at DESC, id ASC", kPrepareResumesFailed, kReadResumesFailed,
      kCollectResumesFailed};
  // The reads below match the SELECT list one for one. Created_at is the eighth column, so a text
  // value there is reported as "column 7 is not an integer". A column added to the list needs its
  // read at the same place.
  return read_legacy_table<LegacyResumeRecord>(
      connection, read, [](LegacyRow& row) -> Result<LegacyResumeRecord> {
        LegacyResumeRecord record;
        record.id = QV_TRY(row.text());
        record.title = QV_TRY(row.text());
        record.template_id = QV_TRY(row.text());
        record.theme_config = QV_TRY(row.optional_text());
        record.language = QV_TRY(row.text());
        record.target_job_title = QV_TRY(row.optional_text());
        record.target_company = QV_TRY(row.optional_text());
        record.created_at = QV_TRY(row.integer());
        record.updated_at = QV_TRY(row.integer());
        return record;
      });
}

// The order is global, not grouped by resume: the sections with the lowest sort_order of all
// resumes come first. Code that needs one resume's sections must filter by resume_id.
Result<std::vector<LegacyResumeSectionRecord>> read_legacy_resume_sections(sqlite3* connection) {
  static const LegacyTableRead read{
      "resume_sections", true,
      {"id", "resume_id", "type", "title", "sort_order", "visible", "content", "created_at",
       "updated_at"},
      "id, resume_id, type, title, sort_order, visible, content, created_at, updated_at",
      "sort_order ASC, created_at ASC, id ASC", kPrepareSectionsFailed, kReadSectionsFailed,
      kCollectSectionsFailed};
  return read_legacy_table<LegacyResumeSectionRecord>(
      connection, read, [](LegacyRow& row) -> Result<LegacyResumeSectionRecord> {
        LegacyResumeSectionRecord record;
        record.id = QV_TRY(row.text());
        record.resume_id = QV_TRY(row.text());
        record.type = QV_TRY(row.text());
        record.title = QV_TRY(row.text());
        record.sort_order = QV_TRY(row.integer());
        record.visible = QV_TRY(row.integer());
        record.content = QV_TRY(row.optional_text());
        record.created_at = QV_TRY(row.integer());
        record.updated_at = QV_TRY(row.integer());
        return record;
      });
}

// The table is optional, but once it exists its columns are required like those of the mandatory
// tables.
Result<std::vector<LegacyChatSessionRecord>> read_legacy_chat_sessions(sqlite3* connection) {
  static const LegacyTableRead read{
      "chat_sessions", false, {"id", "resume_id", "title", "created_at", "updated_at"},
      "id, resume_id, title, created_at, updated_at", "updated_at DESC, created_at DESC, id ASC",
      kPrepareChatSessionsFailed, kReadChatSessionsFailed, kCollectChatSessionsFailed};
  return read_legacy_table<LegacyChatSessionRecord>(
      connection, read, [](LegacyRow& row) -> Result<LegacyChatSessionRecord> {
        LegacyChatSessionRecord record;
        record.id = QV_TRY(row.text());
        record.resume_id = QV_TRY(row.text());
        record.title = QV_TRY(row.text());
        record.created_at = QV_TRY(row.integer());
        record.updated_at = QV_TRY(row.integer());
        return record;
      });
}

// Oldest message first, unlike the sessions, which start with the most recently updated one.
Result<std::vector<LegacyChatMessageRecord>> read_legacy_chat_messages(sqlite3* connection) {
  static const LegacyTableRead read{
      "chat_messages", false, {"id", "session_id", "role", "content", "metadata", "created_at"},
      "id, session_id, role, content, metadata, created_at", "created_at ASC, id ASC",
      kPrepareChatMessagesFailed, kReadChatMessagesFailed, kCollectChatMessagesFailed};
  return read_legacy_table<LegacyChatMessageRecord>(
      connection, read, [](LegacyRow& row) -> Result<LegacyChatMessageRecord> {
        LegacyChatMessageRecord record;
        record.id = QV_TRY(row.text());
        record.session_id = QV_TRY(row.text());
        record.role = QV_TRY(row.text());
        record.content = QV_TRY(row.text());
        record.metadata = QV_TRY(row.optional_text());
        record.created_at = QV_TRY(row.integer());
        return record;
      });
}

// Only the two target columns may be absent here; a jd_analyses table without result fails,
// although a NULL result is accepted.
Result<std::vector<LegacyJdAnalysisRecord>> read_legacy_jd_analyses(sqlite3* connection) {
  static const LegacyTableRead read{
      "jd_analyses", false,
      {"id", "resume_id", "job_description", "result", "overall_score", "ats_score", "created_at"},
      "id, resume_id, job_description, {target_job_title} AS target_job_title, "
      "{target_company} AS target_company, result, overall_score, ats_score, created_at",
      "created_at DESC, id ASC", kPrepareJdAnalysesFailed, kReadJdAnalysesFailed,
      kCollectJdAnalysesFailed};
  // The read order follows select, not required_columns: the target columns are 3 and 4, and
  // result is 5.
  return read_legacy_table<LegacyJdAnalysisRecord>(
      connection, read, [](LegacyRow& row) -> Result<LegacyJdAnalysisRecord> {
        LegacyJdAnalysisRecord record;
        record.id = QV_TRY(row.text());
        record.resume_id = QV_TRY(row.text());
        record.job_description = QV_TRY(row.text());
        record.target_job_title = QV_TRY(row.optional_text());
        record.target_company = QV_TRY(row.optional_text());
        record.result = QV_TRY(row.optional_text());
        record.overall_score = QV_TRY(row.integer());
        record.ats_score = QV_TRY(row.integer());
        record.created_at = QV_TRY(row.integer());
        return record;
      });
}

// This table has no target columns, so its select contains no placeholders and the analysis rows
// made from it leave both targets empty.
Result<std::vector<LegacyGrammarCheckRecord>> read_legacy_grammar_checks(sqlite3* connection) {
  static const LegacyTableRead read{
      "grammar_checks", false, {"id", "resume_id", "result", "score", "issue_count", "created_at"},
      "id, resume_id, result, score, issue_count, created_at", "created_at DESC, id ASC",
      kPrepareGrammarChecksFailed, kReadGrammarChecksFailed, kCollectGrammarChecksFailed};
  return read_legacy_table<LegacyGrammarCheckRecord>(
      connection, read, [](LegacyRow& row) -> Result<LegacyGrammarCheckRecord> {
        LegacyGrammarCheckRecord record;
        record.id = QV_TRY(row.text());
        record.resume_id = QV_TRY(row.text());
        record.result = QV_TRY(row.optional_text());
        record.score = QV_TRY(row.integer());
        record.issue_count = QV_TRY(row.integer());
        record.created_at = QV_TRY(row.integer());
        return record;
      });
}

// The values are positional and must stay in the field order of LegacyDocumentRow. Title, template
// and language fall back to fixed defaults, while the two targets may remain unset. Only the theme
// can add a warning.
LegacyDocumentRow legacy_resume_to_document(const LegacyResumeRecord& record,
                                            ImportWarnings& warnings) {
  return {record.id,
          text_or_default(record.title, "未命名简历"),
          text_or_default(record.template_id, "classic"),
          text_or_default(record.language, "zh"),
          legacy_json_object_text(record.theme_config, "resume theme_config", warnings),
          normalize_optional_text(record.target_job_title),
          normalize_optional_text(record.target_company),
          legacy_epoch_ms(record.created_at),
          legacy_epoch_ms(record.updated_at)};
}

using IdSet = std::unordered_set<std::string>;

// Swapping with an empty temporary gives the memory back at once; clear() would empty the vector
// but keep its capacity.
template <typename Record>
void release(std::vector<Record>& records) {
  std::vector<Record>().swap(records);
}

// `missing` names the row's id and the id it references that no earlier row has.
Status check_reference(const IdSet& ids, std::string_view missing, const std::string& id,
                       const std::string& reference) {
  if (ids.contains(reference)) return {};
  return failure(fill_message(missing, {{"id", id}, {"reference", reference}}));
}

// Combines two columns and the parsed result in one object, for example
// {"atsScore":80,"jobDescription":"...","result":{...}}. The members are written in alphabetical
// order by hand, and a new one has to be put in its sorted place.
std::string jd_payload(const LegacyJdAnalysisRecord& record, ImportWarnings& warnings) {
  JsonWriter out(JsonForm::compact);
  {
    // The enclosing block destroys the object writer before the text is taken from out.
    JsonObjectWriter object(out);
    object.member("atsScore", record.ats_score);
    object.member("jobDescription", record.job_description);
    object.member("result", parse_legacy_json(record.result, "jd analysis result", warnings,
                                              JsonValue::object()));
  }
  return std::move(out).take();
}

// Holds the whole database's rows between reading and transforming.
struct LegacyRecords {
  std::vector<LegacyResumeRecord> resumes;
  std::vector<LegacyResumeSectionRecord> sections;
  std::vector<LegacyChatSessionRecord> sessions;
  std::vector<LegacyChatMessageRecord> messages;
  std::vector<LegacyJdAnalysisRecord> jd_analyses;
  std::vector<LegacyGrammarCheckRecord> grammar_checks;
};

Result<LegacyRecords> read_legacy_records(sqlite3* connection) {
  // Tested before any column check, because an absent table would otherwise show up as one that
  // lacks all its columns. With both missing, only resumes is named.
  for (const char* table : {"resumes", "resume_sections"}) {
    if (!QV_TRY(legacy_table_exists(connection, table))) {
      return failure(fill_message(kRequiredLegacyTableMissing, "table", table));
    }
  }
  LegacyRecords records;
  records.resumes = QV_TRY(read_legacy_resumes(connection));
  records.sections = QV_TRY(read_legacy_resume_sections(connection));
  records.sessions = QV_TRY(read_legacy_chat_sessions(connection));
  records.messages = QV_TRY(read_legacy_chat_messages(connection));
  records.jd_analyses = QV_TRY(read_legacy_jd_analyses(connection));
  records.grammar_checks = QV_TRY(read_legacy_grammar_checks(connection));
  return records;
}

// Builds the workspace rows in the order the warnings must come: documents, sections, chat,
// then the analyses.
// Consumes the records table by table, so that a large database is not held twice.
Status transform_records(LegacyRecords records, LegacyImportRows& rows, ImportWarnings& warnings) {
  // Documents come first because sections, sessions and both kinds of analysis are checked against
  // these ids. A section whose resume_id is "r9" fails the whole import if no resume has that id.
  IdSet document_ids;
  for (const LegacyResumeRecord& resume : records.resumes) {
    rows.documents.push_back(legacy_resume_to_document(resume, warnings));
    document_ids.insert(resume.id);
  }
  release(records.resumes);
  rows.sections.reserve(records.sections.size());
  for (LegacyResumeSectionRecord& section : records.sections) {
    QV_TRY_STATUS(
        check_reference(document_ids, kSectionWithoutResume, section.id, section.resume_id));
    // The type is settled before the title, since it serves as the title's default: a section with
    // both empty is stored with "custom" for each.
    std::string type = text_or_default(section.type, "custom");
    std::string title = text_or_default(section.title, type);
    // The id and resume_id are moved out only after check_reference, which needs them for its
    // message. From here on the record must not be used for them.
    rows.sections.push_back(
        {std::move(section.id), std::move(section.resume_id), std::move(type), std::move(title),
         section.sort_order, section.visible != 0,
         legacy_json_object_text(section.content, "resume section content", warnings),
         legacy_epoch_ms(section.created_at), legacy_epoch_ms(section.updated_at)});
    // Drops the raw JSON as soon as its converted text is stored, so the loop holds at most one
    // section's content in both forms.
    section.content.reset();
  }
  release(records.sections);
  // Messages refer to sessions rather than documents, so the sessions must be complete before the
  // first message is checked.
  IdSet session_ids;
  for (const LegacyChatSessionRecord& session : records.sessions) {
    QV_TRY_STATUS(
        check_reference(document_ids, kChatSessionWithoutResume, session.id, session.resume_id));
    rows.chat_sessions.push_back({session.id, session.resume_id,
                                  text_or_default(session.title, "新对话"),
                                  legacy_epoch_ms(session.created_at),
                                  legacy_epoch_ms(session.updated_at)});
    // Works because the row above was given copies; moving session.id into it would leave nothing
    // reliable to insert.
    session_ids.insert(session.id);
  }
  rows.chat_messages.reserve(records.messages.size());
  for (LegacyChatMessageRecord& message : records.messages) {
    QV_TRY_STATUS(
        check_reference(session_ids, kChatMessageWithoutSession, message.id, message.session_id));
    // A message without a role is attributed to "user", and empty content is kept as an empty
    // message instead of being dropped.
    rows.chat_messages.push_back(
        {std::move(message.id), std::move(message.session_id), text_or_default(message.role, "user"),
         text_or_default(message.content, ""),
         legacy_json_value_text(message.metadata, "chat message metadata", warnings,
                                JsonValue::object()),
         legacy_epoch_ms(message.created_at)});
    // clear() alone keeps the string's buffer, so shrink_to_fit asks for it to be released while
    // the loop is still running.
    message.content.clear();
    message.content.shrink_to_fit();
  }
  release(records.messages);
  // These go in before the grammar checks because LegacyImportRows promises that order; each group
  // keeps the order of its query. A JD row has a score but no issue count.
  for (const LegacyJdAnalysisRecord& jd : records.jd_analyses) {
    QV_TRY_STATUS(check_reference(document_ids, kJdAnalysisWithoutResume, jd.id, jd.resume_id));
    rows.analysis_records.push_back({jd.id, jd.resume_id, "jd", jd_payload(jd, warnings),
                                     jd.overall_score, std::nullopt,
                                     normalize_optional_text(jd.target_job_title),
                                     normalize_optional_text(jd.target_company),
                                     legacy_epoch_ms(jd.created_at)});
  }
  // The stored result is the whole payload here, with no wrapping object as in jd_payload; score
  // and issue_count go into their own fields.
  for (const LegacyGrammarCheckRecord& check : records.grammar_checks) {
    QV_TRY_STATUS(
        check_reference(document_ids, kGrammarCheckWithoutResume, check.id, check.resume_id));
    rows.analysis_records.push_back(
        {check.id, check.resume_id, "grammar",
         legacy_json_value_text(check.result, "grammar check result", warnings,
                                JsonValue::object()),
         check.score, check.issue_count, std::nullopt, std::nullopt,
         legacy_epoch_ms(check.created_at)});
  }
  return {};
}

}  // namespace

Result<LegacyColumnSet> legacy_table_columns(sqlite3* connection, std::string_view table) {
  auto statement = storage::prepare(connection, fmt::format("PRAGMA table_info({})", table));
  if (!statement) {
    return failure(
        fill_message(kInspectColumnsFailed, {{"table", table}, {"cause", statement.error()}}));
  }
  LegacyColumnSet columns;
  for (bool first = true;; first = false) {
    auto has_row = storage::step(statement->get());
    if (!has_row) {
      return failure(fill_message(first ? kQueryColumnsFailed : kCollectColumnsFailed,
                                  {{"table", table}, {"cause", has_row.error()}}));
    }
    if (!*has_row) break;
    // In table_info's result, column 0 is the position and column 1 the name.
    auto name = storage::column_text(statement->get(), 1);
    if (!name) {
      return failure(
          fill_message(kCollectColumnsFailed, {{"table", table}, {"cause", name.error()}}));
    }
    columns.insert(std::move(*name));
  }
  return columns;
}

// Gathers every missing name before failing, in the order of required, so one message shows them
// all, for example "theme_config, language".
Status require_legacy_columns(const LegacyColumnSet& columns, std::string_view table,
                              const std::vector<std::string_view>& required) {
  std::vector<std::string_view> missing;
  for (std::string_view name : required) {
    if (!columns.contains(name)) missing.push_back(name);
  }
  if (missing.empty()) return {};
  const std::string names = fmt::format("{}", fmt::join(missing, ", "));
  return failure(fill_message(kMissingRequiredColumns, {{"table", table}, {"columns", names}}));
}

std::string legacy_optional_column_expr(const LegacyColumnSet& columns, std::string_view column) {
  // The result is pasted into SQL, where NULL makes the column read as unset through
  // optional_text.
  return columns.contains(column) ? std::string(column) : "NULL";
}

Result<std::uint32_t> count_legacy_public_shares(sqlite3* connection) {
  const LegacyColumnSet columns = QV_TRY(legacy_table_columns(connection, "resumes"));
  const bool has_token = columns.contains("share_token");
  const bool has_public = columns.contains("is_public");
  // Without either column no resume can carry share data, so no query is run.
  if (!has_token && !has_public) return 0u;
  // An absent column is replaced by a constant that makes its half of the condition false. With
  // only is_public present the filter is (NULL IS NOT NULL AND ...) OR is_public = 1; with only
  // share_token it ends in OR 0 = 1. A row that meets both halves is counted once.
  const std::string token = has_token ? "share_token" : "NULL";
  const std::string is_public = has_public ? "is_public" : "0";
  auto count = storage::query_optional_int64(
      connection, fmt::format("SELECT COUNT(*) FROM resumes WHERE ({0} IS NOT NULL AND "
                              "TRIM({0}) <> '') OR {1} = 1",
                              token, is_public));
  // Two failures meet here: the query's own error, and a query that succeeded without a value, for
  // which the cause comes from the connection.
  if (!count || !*count) {
    const std::string cause = count ? std::string(sqlite3_errmsg(connection)) : count.error();
    return failure(fill_message(kCountShareFieldsFailed, "cause", cause));
  }
  return static_cast<std::uint32_t>(**count);
}

// Both entries are returned even when a count is zero, so the report names each dropped table.
Result<std::vector<ImporterDroppedCount>> dropped_surface_records(sqlite3* connection) {
  const std::uint32_t shares = QV_TRY(count_optional_table_rows(connection, "resume_shares"));
  const std::uint32_t accounts = QV_TRY(count_optional_table_rows(connection, "auth_accounts"));
  return std::vector<ImporterDroppedCount>{
      {"resume_shares", shares, "Public share records are removed from the desktop-first runtime."},
      {"auth_accounts", accounts, "OAuth runtime records are not preserved in the desktop workspace."}};
}

// Reading adds no warnings. Those that follow come in a fixed order: window state, share fields,
// then the rows in the order of transform_records. On failure the rows are lost, but warnings
// already added stay in the caller's list.
Result<LegacyImportRows> read_staged_legacy_database(const LegacyReadInputs& inputs,
                                                     ImportWarnings& warnings) {
  auto connection = storage::open_sqlite(inputs.database.string(), SQLITE_OPEN_READONLY);
  if (!connection) {
    return failure(fill_message(kOpenStagedDatabaseFailed, {{"path", inputs.database.string()},
                                                            {"cause", connection.error()}}));
  }
  sqlite3_busy_timeout(connection->get(), storage::kBusyTimeoutMs);
  // Borrowed from connection, which must stay alive until the last query below.
  sqlite3* db = connection->get();

  LegacyRecords records = QV_TRY(read_legacy_records(db));
  LegacyImportRows rows;
  rows.dropped_counts = QV_TRY(dropped_surface_records(db));
  if (inputs.window_state) {
    rows.window_state_json = QV_TRY(normalize_legacy_window_state(*inputs.window_state, warnings));
  }
  // Adds one warning with the total instead of one per resume, and none when the total is zero.
  if (const std::uint32_t shares = QV_TRY(count_legacy_public_shares(db)); shares > 0) {
    warnings.push_back(fmt::format(
        "dropped legacy web share fields from {} resume row(s) while building desktop documents.",
        shares));
  }
  // Hands the records over, so they can be freed table by table during the conversion.
  QV_TRY_STATUS(transform_records(std::move(records), rows, warnings));
  // The paths are passed on unchanged. The secure settings file is not opened here; only its
  // location travels with the rows.
  rows.window_state_source_path = inputs.window_state;
  rows.secure_settings_source_path = inputs.secure_settings;
  return rows;
}

}  // namespace qv::importer
