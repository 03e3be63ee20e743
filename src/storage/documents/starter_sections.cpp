/*
 * Builds the sections of a new document from a fixed table. For each table row,
 * create_default_sections takes the title in the right language, gets an empty content from
 * starter_content, and inserts both under a new UUID through one reused statement.
 */
#include "storage/documents/starter_sections.h"

#include <array>

#include "storage/documents/content_json.h"
#include "storage/documents/statement_binding.h"
#include "storage/sqlite.h"
#include "storage/storage_messages.h"
#include "support/ids.h"

namespace qv::documents {
namespace {

struct StarterSection {
  std::string_view section_type;
  std::string_view english_title;
  std::string_view chinese_title;
};

// The order of the rows is the order in the document: the insert loop numbers them from 0, so
// personal_info is stored with 0 and skills with 5.
constexpr std::array<StarterSection, 6> kStarterSections{{
    {"personal_info", "Personal Info", "个人信息"},
    {"summary", "Summary", "个人简介"},
    {"work_experience", "Work Experience", "工作经历"},
    {"education", "Education", "教育背景"},
    {"certifications", "Certifications", "资格证书"},
    {"skills", "Skills", "技能特长"},
}};

}  // namespace

// Accepts any section type: one without a branch of its own, such as work_experience, falls
// through to the empty item list and never fails.
JsonValue starter_content(std::string_view section_type) {
  JsonValue content = JsonValue::object();
  if (section_type == "personal_info") {
    for (const char* key : {"fullName", "jobTitle", "email", "phone", "location"}) {
      content[key] = "";
    }
  } else if (section_type == "summary") {
    content["text"] = "";
  } else if (section_type == "skills") {
    content["categories"] = JsonValue::array();
  } else {
    content["items"] = JsonValue::array();
  }
  return content;
}

// Opens no transaction of its own: if the fourth insert fails, the first three rows remain unless
// the caller rolls them back.
Status create_default_sections(sqlite3* connection, const std::string& document_id,
                               std::string_view language, std::int64_t created_at_epoch_ms) {
  // The comparison is exact, so "zh-CN" gets English titles.
  const bool chinese = language == "zh";
  // Each section starts visible, and ?7 is used twice so that its creation and update times are
  // equal.
  auto statement = storage::prepare(
      connection,
      "INSERT INTO document_sections (\nid, document_id, section_type, title, sort_order, "
      "visible,\ncontent_json, created_at_epoch_ms, updated_at_epoch_ms\n) VALUES (?1, ?2, ?3, "
      "?4, ?5, 1, ?6, ?7, ?7)");
  if (!statement)
    return failure(fill_message(storage::kCreateDefaultSectionFailed, "cause", statement.error()));
  // 64-bit because BoundValue holds integers only as std::int64_t.
  std::int64_t sort_order = 0;
  for (const StarterSection& section : kStarterSections) {
    const std::string section_id = new_uuid_v4();
    const std::string content = canonical_content_json(starter_content(section.section_type));
    auto inserted =
        run_with(statement->get(), {section_id, document_id, section.section_type,
                                    chinese ? section.chinese_title : section.english_title,
                                    sort_order++, content, created_at_epoch_ms});
    if (!inserted)
      return failure(fill_message(storage::kCreateDefaultSectionFailed, "cause", inserted.error()));
  }
  return {};
}

}  // namespace qv::documents
