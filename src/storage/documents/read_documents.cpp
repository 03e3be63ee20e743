#include <array>
#include <string>
#include <string_view>

#include "storage/documents/document_commands.h"
#include "storage/documents/transaction.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "storage/workspace_database.h"
#include "support/unicode_trim.h"

namespace qv::documents {
namespace {

// The members of a summary in kDocumentColumns' order, as write_json(DocumentSummary) writes
// them.
constexpr std::array<std::string_view, 11> kSummaryKeys = {
    "id",
    "title",
    "template",
    "language",
    "themeJson",
    "isDefault",
    "targetJobTitle",
    "targetCompany",
    "origin",
    "createdAtEpochMs",
    "updatedAtEpochMs",
};

// One row written as its summary's JSON object straight from the statement's columns, with the
// checks read_document_row makes, in the same order: a long list builds no record per row.
Status write_summary_row(JsonWriter& out, sqlite3_stmt* row) {
  JsonObjectWriter object(out);
  for (int column = 0; column < static_cast<int>(kSummaryKeys.size()); ++column) {
    out.key(kSummaryKeys[column]);
    switch (column) {
      case 5:
        out.write_bool(QV_TRY(storage::column_int64(row, column)) != 0);
        break;
      case 6:
      case 7:
        if (sqlite3_column_type(row, column) == SQLITE_NULL) {
          out.write_null();
        } else {
          out.write_string(QV_TRY(storage::column_text_view(row, column)));
        }
        break;
      case 9:
      case 10:
        out.write_signed(QV_TRY(storage::column_int64(row, column)));
        break;
      default:
        out.write_string(QV_TRY(storage::column_text_view(row, column)));
    }
  }
  return {};
}

// The documents of `origin` (all when it is empty), `columns` of each, prepared and bound.
Result<storage::SqliteStatement> select_documents(sqlite3* connection, std::string_view columns,
                                                  std::string_view order,
                                                  const std::optional<std::string>& origin) {
  auto statement = storage::prepare(connection, std::string("SELECT\n").append(columns).append(
                                                    "FROM documents\nWHERE (?1 IS NULL OR "
                                                    "origin = ?1)\n").append(order));
  if (!statement)
    return failure(fill_message(storage::kPrepareDocumentListFailed, "cause", statement.error()));
  auto bound = origin ? storage::bind_text(statement->get(), 1, *origin)
                      : storage::bind_null(statement->get(), 1);
  if (!bound) return failure(fill_message(storage::kQueryDocumentsFailed, "cause", bound.error()));
  return std::move(*statement);
}

Result<std::int64_t> count_documents(sqlite3* connection,
                                     const std::optional<std::string>& origin) {
  auto statement = QV_TRY(select_documents(connection, "count(*)\n", "", origin));
  auto has_row = storage::step(statement.get());
  if (!has_row)
    return failure(fill_message(storage::kQueryDocumentsFailed, "cause", has_row.error()));
  if (!*has_row) return std::int64_t{0};
  return QV_TRY(storage::column_int64(statement.get(), 0));
}

}  // namespace

Result<CompactJsonText> list_documents(const std::optional<std::string>& origin,
                                       platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  std::optional<std::string> filter;
  if (origin) {
    const std::string_view trimmed = support::trim_unicode_whitespace(*origin);
    if (!trimmed.empty()) filter = std::string(trimmed);
  }
  // A long reply grown by doubling spends more on fresh pages and copies than on writing: it
  // is sized once, from the count and the first row (longer rows later grow it as usual).
  const std::int64_t count = QV_TRY(count_documents(connection.get(), filter));
  auto statement = QV_TRY(select_documents(connection.get(), kDocumentColumns,
                                           "ORDER BY updated_at_epoch_ms DESC", filter));

  JsonWriter out(JsonForm::compact);
  out.begin_array();
  for (bool first = true;; first = false) {
    auto has_row = storage::step(statement.get());
    if (!has_row)
      return failure(fill_message(storage::kMapDocumentRowFailed, "cause", has_row.error()));
    if (!*has_row) break;
    if (first) {
      JsonWriter row(JsonForm::compact);
      if (auto written = write_summary_row(row, statement.get()); !written) {
        return failure(fill_message(storage::kMapDocumentRowFailed, "cause", written.error()));
      }
      const std::string text = std::move(row).take();
      out.reserve((text.size() + 1) * static_cast<std::size_t>(count) * 9 / 8 + 2);
      out.write_compact_text(text);
    } else if (auto written = write_summary_row(out, statement.get()); !written) {
      return failure(fill_message(storage::kMapDocumentRowFailed, "cause", written.error()));
    }
  }
  out.end_array();
  return CompactJsonText{std::move(out).take()};
}

Result<std::optional<DocumentRecord>> read_document_record(sqlite3* connection,
                                                           const std::string& document_id) {
  auto row = query_document_row(connection, document_id);
  if (!row)
    return failure(
        fill_message(storage::kQueryDocumentFailed, {{"id", document_id}, {"cause", row.error()}}));
  if (!*row) return std::optional<DocumentRecord>();
  // Sections first, in a statement of their own: an early return from inside a braced
  // initializer would skip destroying the members already built (a g++ limitation of the
  // statement expression behind QV_TRY).
  auto sections = QV_TRY(load_document_sections(connection, document_id));
  DocumentRecord record{std::move(**row), std::move(sections)};
  return std::optional<DocumentRecord>(std::move(record));
}

Result<std::optional<DocumentRecord>> read_document_snapshot(sqlite3* connection,
                                                             const std::string& document_id) {
  // Row and sections come from one snapshot, so a save committed in between is seen either
  // wholly or not at all.
  auto snapshot = Transaction::begin(connection, "BEGIN DEFERRED");
  if (!snapshot) {
    return failure(fill_message(storage::kQueryDocumentFailed,
                                {{"id", document_id}, {"cause", snapshot.error()}}));
  }
  auto record = QV_TRY(read_document_record(connection, document_id));
  if (auto ended = snapshot->commit(); !ended) {
    return failure(fill_message(storage::kQueryDocumentFailed,
                                {{"id", document_id}, {"cause", ended.error()}}));
  }
  return record;
}

Result<std::optional<DocumentRecord>> get_document(const std::string& document_id,
                                                   platform::AppHandle& app) {
  auto connection = QV_TRY(storage::open_workspace_database(app));
  return read_document_snapshot(connection.get(), document_id);
}

}  // namespace qv::documents
