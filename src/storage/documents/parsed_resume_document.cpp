/*
 * Maps a model's parsed resume JSON to a document with titled sections, and writes that document
 * back out as JSON. Personal info and summary are handled one by one; the list-shaped parts are
 * driven by a table and get item ids on the way. Parts that are missing, or lists and summaries of
 * the wrong type, are skipped without an error, so the conversion has no failure result.
 */
#include "storage/documents/parsed_resume_document.h"

#include <array>

#include "support/ids.h"
#include "support/unicode_trim.h"

namespace qv::documents {
namespace {

// parser_key is looked up in the model's answer, while content_key names the array inside the
// stored section. They can differ: "skills" is read from the answer and stored as {"categories":
// [...]}.
struct ListSection {
  std::string_view parser_key;
  std::string_view section_type;
  std::string_view english_title;
  std::string_view chinese_title;
  std::string_view content_key;
};

// The order of the rows is the order in which these sections enter the document, whatever order
// the answer's keys had.
constexpr std::array<ListSection, 6> kListSections{{
    {"workExperience", "work_experience", "Work Experience", "工作经历", "items"},
    {"education", "education", "Education", "教育背景", "items"},
    {"skills", "skills", "Skills", "专业技能", "categories"},
    {"projects", "projects", "Projects", "项目经历", "items"},
    {"certifications", "certifications", "Certifications", "资格证书", "items"},
    {"languages", "languages", "Languages", "语言能力", "items"},
}};

// A member holding JSON null is still found, so callers check the type as well as the pointer. The
// pointer refers into the given object and is valid while that object lives unchanged.
const JsonValue* find_member(const JsonValue& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(std::string(key));
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

void write_json(JsonWriter& out, const ParsedResumeSection& section) {
  JsonObjectWriter object(out);
  object.member("sectionType", section.section_type);
  object.member("title", section.title);
  object.member("content", section.content);
}

void write_json(JsonWriter& out, const ParsedResumeDocument& document) {
  JsonObjectWriter object(out);
  object.member("title", document.title);
  object.member("template", document.template_name);
  object.member("language", document.language);
  object.member("sections", document.sections);
}

// Makes each element an object with a usable id. "Go" becomes {"name": "Go"} plus a new id, while
// a number such as 7 leaves an object with nothing but an id. The number of elements and their
// order are kept.
JsonValue assign_list_item_ids(const JsonValue& elements) {
  JsonValue items = JsonValue::array();
  for (const JsonValue& element : elements) {
    JsonValue item = JsonValue::object();
    if (element.is_object()) {
      item = element;
    } else if (element.is_string()) {
      item["name"] = element;
    }
    const JsonValue* id = find_member(item, "id");
    // An id must be a string with more than whitespace in it; 5 or "  " is replaced. Ids that pass
    // are not compared with one another, so duplicates stay.
    const bool keeps_id =
        id != nullptr && id->is_string() &&
        !support::trim_unicode_whitespace(id->get_ref<const std::string&>()).empty();
    if (!keeps_id) item["id"] = new_uuid_v4();
    items.push_back(std::move(item));
  }
  return items;
}

// When parsed is not an object, each lookup finds nothing, and the result is "Imported Resume"
// with no sections.
ParsedResumeDocument resume_from_parsed_json(const JsonValue& parsed, std::string_view locale) {
  // Matches by prefix and case: "zh" and "zh-CN" choose Chinese titles, "en" and "ZH" English
  // ones. The locale itself is stored unchanged as the language.
  const bool chinese = locale.starts_with("zh");
  ParsedResumeDocument document{"Imported Resume", "classic", std::string(locale), {}};

  if (const JsonValue* personal = find_member(parsed, "personalInfo")) {
    document.sections.push_back(
        {"personal_info", chinese ? "个人信息" : "Personal Info", *personal});
    // The default title stays unless this is a non-empty string; if personalInfo is not an object,
    // the lookup gives null and the default stays too.
    const JsonValue* full_name = find_member(*personal, "fullName");
    if (full_name != nullptr && full_name->is_string() &&
        !full_name->get_ref<const std::string&>().empty()) {
      document.title = full_name->get<std::string>();
    }
  }
  if (const JsonValue* summary = find_member(parsed, "summary");
      summary != nullptr && summary->is_string() &&
      !summary->get_ref<const std::string&>().empty()) {
    document.sections.push_back(
        {"summary", chinese ? "个人简介" : "Summary", JsonValue{{"text", *summary}}});
  }
  for (const ListSection& list : kListSections) {
    const JsonValue* elements = find_member(parsed, list.parser_key);
    // An empty list adds no section, so an answer with "projects": [] gives the same document as
    // one without that key.
    if (elements == nullptr || !elements->is_array() || elements->empty()) continue;
    JsonValue content = JsonValue::object();
    content[std::string(list.content_key)] = assign_list_item_ids(*elements);
    document.sections.push_back({std::string(list.section_type),
                                 std::string(chinese ? list.chinese_title : list.english_title),
                                 std::move(content)});
  }
  return document;
}

}  // namespace qv::documents
