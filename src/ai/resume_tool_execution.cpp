/*
 * Carries out one edit the model asked for: the arguments are read into the record of the named
 * tool, checked, and applied to the stored resume. The two section tools hand save_section_edits a
 * callback that receives the stored document and returns the sections to write, so the new content
 * is worked out from what is stored at that moment. Metadata goes through update_document_metadata
 * instead. The JSON answers carry the titles, section types and patches from which the tool round
 * names the edited sections.
 */
#include "ai/resume_tool_execution.h"

#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "ai/ai_messages.h"
#include "ai/resume_content_edits.h"
#include "ai/resume_tool_definitions.h"
#include "storage/documents/document_commands.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

using documents::DocumentRecord;
using documents::DocumentSectionRecord;
using documents::SectionEdit;

// Puts the tool's name in front of the reader's cause, so the model can tell which call had bad
// arguments.
template <typename Input>
Result<Input> read_tool_input(std::string_view tool, const JsonValue& arguments) {
  auto input = read_json_value_as<Input>(arguments);
  if (!input) {
    return failure(
        fill_message(kToolArgumentsInvalidMessage, {{"tool", tool}, {"cause", input.error()}}));
  }
  return input;
}

// The pointer refers into the record's own sections, so it is good only while the record lives and
// that list is unchanged.
const DocumentSectionRecord* find_section(const DocumentRecord& record, std::string_view id) {
  for (const DocumentSectionRecord& section : record.sections) {
    if (section.id == id) return &section;
  }
  return nullptr;
}

// An absent text becomes JSON null, so the member still appears in the answer.
JsonValue optional_text(const std::optional<std::string>& text) {
  return text ? JsonValue(*text) : JsonValue();
}

// Applies the patches in order and skips those that cannot be used, failing only when none
// applies. With three patches of which one names an unknown section, and the other two match, the
// answer has appliedCount 2 and skippedCount 1.
Result<JsonValue> replace_resume_text(platform::AppHandle& app, const std::string& document_id,
                                      const ReplaceResumeTextToolInput& input) {
  if (input.patches.empty()) return failure(std::string(kReplaceNeedsPatchMessage));
  JsonValue applied = JsonValue::array();
  std::size_t skipped = 0;
  auto edit = [&](const DocumentRecord& stored) -> Result<std::vector<SectionEdit>> {
    // The counters live outside the callback because the answer needs them after the save.
    // Resetting them here ties them to the latest run of the callback.
    applied = JsonValue::array();
    skipped = 0;
    // Contents by section position, parsed when first patched; later patches see earlier ones.
    std::map<std::size_t, JsonValue> contents;
    // A set gives each changed section one edit, however many patches hit it, in the order of the
    // stored sections.
    std::set<std::size_t> changed;
    for (const ResumeTextReplacementInput& patch : input.patches) {
      const std::string_view section_id = support::trim_unicode_whitespace(patch.section_id);
      // The searched text is trimmed but the replacement is not: " led a team " is looked up as
      // "led a team", while white space around the replacement is written as sent.
      const std::string_view original = support::trim_unicode_whitespace(patch.original_text);
      // A blank replacement would only delete text, which these patches are not for.
      const bool usable = !section_id.empty() && !original.empty() &&
                          !support::trim_unicode_whitespace(patch.replacement_text).empty();
      // A null section covers both an unusable patch and an unknown id, so one branch counts them.
      const DocumentSectionRecord* section = usable ? find_section(stored, section_id) : nullptr;
      if (!section) {
        ++skipped;
        continue;
      }
      // The distance from the first element is the section's index: the third section gives 2.
      // That index is the key in both containers.
      const std::size_t position = static_cast<std::size_t>(section - stored.sections.data());
      // try_emplace adds an entry only when the position is new. A later patch to the same section
      // thus gets the content already edited, not a fresh parse that would drop the earlier
      // change.
      auto [content, first] = contents.try_emplace(position);
      if (first) content->second = parse_section_content(section->content_json);
      if (!replace_first_in_leaf_strings(content->second, original, patch.replacement_text)) {
        ++skipped;
        continue;
      }
      // Reached only after a replacement, so a section that was parsed but not matched is not
      // written back.
      changed.insert(position);
      applied.push_back(JsonValue{{"originalText", original},
                                  {"reason", optional_text(patch.reason)},
                                  {"replacementText", patch.replacement_text},
                                  {"sectionId", section->id},
                                  {"sectionType", section->section_type},
                                  {"title", section->title}});
    }
    if (applied.empty()) {
      return failure(std::string(kReplaceFoundNothingMessage));
    }
    std::vector<SectionEdit> edits;
    for (const std::size_t position : changed) {
      const DocumentSectionRecord& section = stored.sections[position];
      // Each position occurs once in the set, so its content is moved out once. The title goes
      // along unchanged.
      edits.push_back({section.id, std::move(contents[position]), section.title});
    }
    return edits;
  };
  // Two outcomes are told apart: a failure, including one from the callback, returns at once,
  // while an empty result means there was no such document.
  auto saved = QV_TRY(documents::save_section_edits(document_id, edit, app));
  if (!saved) return failure(fill_message(kReplaceDocumentGoneMessage, "document", document_id));
  // The count must stay ahead of the patches: a braced list is evaluated left to right, so the
  // size is read before the array is moved from.
  return JsonValue{{"appliedCount", applied.size()},
                   {"documentId", saved->document.id},
                   {"patches", std::move(applied)},
                   {"skippedCount", skipped},
                   {"success", true}};
}

// Merges the given content into one section and optionally renames it. The input is taken by value
// so that the callback can move the content out of it.
Result<JsonValue> update_section(platform::AppHandle& app, const std::string& document_id,
                                 UpdateSectionToolInput input) {
  if (!input.content.is_object()) return failure(std::string(kSectionContentNotObjectMessage));
  auto edit = [&](const DocumentRecord& stored) -> Result<std::vector<SectionEdit>> {
    const DocumentSectionRecord* section = find_section(stored, input.section_id);
    if (!section)
      return failure(fill_message(kSectionNotFoundMessage, "section", input.section_id));
    std::string title = section->title;
    if (input.title) {
      const std::string_view trimmed = support::trim_unicode_whitespace(*input.title);
      // A blank title counts as none given: "  " leaves a section called "Skills" as it is.
      if (!trimmed.empty()) title = std::string(trimmed);
    }
    JsonValue content =
        deep_merge_json(parse_section_content(section->content_json), std::move(input.content));
    return std::vector<SectionEdit>{{section->id, std::move(content), std::move(title)}};
  };
  auto saved = QV_TRY(documents::save_section_edits(document_id, edit, app));
  if (!saved) return failure(fill_message(kToolDocumentGoneMessage, "document", document_id));
  // Looked up again in the saved document, so the answer reports the title and type as stored.
  const DocumentSectionRecord* section = find_section(*saved, input.section_id);
  if (!section)
    return failure(fill_message(kSectionGoneAfterSaveMessage, "section", input.section_id));
  return JsonValue{{"documentId", saved->document.id},
                   {"sectionId", section->id},
                   {"sectionType", section->section_type},
                   {"success", true},
                   {"title", section->title}};
}

Result<JsonValue> update_resume_metadata(platform::AppHandle& app, const std::string& document_id,
                                         UpdateResumeMetadataToolInput input) {
  // Presence is what counts here: an empty string is still a given field and passes this check.
  if (!input.title && !input.template_name && !input.language && !input.target_job_title &&
      !input.target_company) {
    return failure(std::string(kMetadataNeedsFieldMessage));
  }
  documents::UpdateDocumentInput update;
  update.id = document_id;
  update.title = std::move(input.title);
  update.template_name = std::move(input.template_name);
  update.language = std::move(input.language);
  update.target_job_title = std::move(input.target_job_title);
  update.target_company = std::move(input.target_company);
  // The answer is built from the record this returns, not from the input, so it also shows fields
  // the call did not touch.
  const DocumentRecord record = QV_TRY(documents::update_document_metadata(update, app));
  const auto& stored = record.document;
  return JsonValue{{"documentId", stored.id},
                   {"language", stored.language},
                   {"success", true},
                   {"targetCompany", optional_text(stored.target_company)},
                   {"targetJobTitle", optional_text(stored.target_job_title)},
                   {"template", stored.template_name},
                   {"title", stored.title}};
}

}  // namespace

Result<JsonValue> execute_resume_tool(platform::AppHandle& app, const std::string& document_id,
                                      const ParsedToolCall& call, JsonValue arguments) {
  if (call.name == kReplaceResumeTextTool) {
    auto input = QV_TRY(read_tool_input<ReplaceResumeTextToolInput>(call.name, arguments));
    return replace_resume_text(app, document_id, input);
  }
  if (call.name == kUpdateSectionTool) {
    auto input = QV_TRY(read_tool_input<UpdateSectionToolInput>(call.name, arguments));
    return update_section(app, document_id, std::move(input));
  }
  if (call.name == kUpdateResumeMetadataTool) {
    auto input = QV_TRY(read_tool_input<UpdateResumeMetadataToolInput>(call.name, arguments));
    return update_resume_metadata(app, document_id, std::move(input));
  }
  // A model can call a tool that was not offered; it then gets a message naming that tool.
  return failure(fill_message(kUnknownResumeToolMessage, "tool", call.name));
}

}  // namespace qv::ai
