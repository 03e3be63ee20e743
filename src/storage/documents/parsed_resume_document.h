// ParsedResumeDocument: what resume parsing produces from a model's answer in the parser
// schema, a resume ready to import with typed sections whose contents the editor understands.
// Building it touches no database and cannot fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json_value.h"
#include "support/json_writer.h"

namespace qv::documents {

struct ParsedResumeSection {
  std::string section_type;
  std::string title;
  JsonValue content;
};

struct ParsedResumeDocument {
  std::string title;
  std::string template_name;
  std::string language;
  std::vector<ParsedResumeSection> sections;
};

// Compact; the members of every object inside a content in ascending byte order of their keys.
void write_json(JsonWriter& out, const ParsedResumeSection& section);
void write_json(JsonWriter& out, const ParsedResumeDocument& document);

// Every element as an object (a string becomes {"name": …}, other non-objects {}), each with a
// non-blank string "id" kept and any other replaced by a new UUID.
JsonValue assign_list_item_ids(const JsonValue& elements);

// Sections in a fixed order, each only when its parser key holds something; Chinese titles for
// a locale beginning with "zh".
ParsedResumeDocument resume_from_parsed_json(const JsonValue& parsed, std::string_view locale);

}  // namespace qv::documents
