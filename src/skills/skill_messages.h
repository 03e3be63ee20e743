#pragma once
// The skills' failures as the user reads them, in one list: importing a package, the stored
// skills and their default selections. The interface words every message here in each of its
// languages, keyed by the text itself, and its tests read this file: a message added here
// without its wording there fails them. "{name}" marks a part filled in when the failure happens
// (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::skills {

inline constexpr std::string_view kPackagePathRequired = "filePath is required";
inline constexpr std::string_view kPackageExtensionInvalid =
    "invalid skill package extension: {path} (expected .skill or .zip)";
inline constexpr std::string_view kOpenPackageFailed =
    "failed to open skill package {path}: {cause}";
inline constexpr std::string_view kPackageNotRegularFile =
    "skill package {path} is not a regular file";
inline constexpr std::string_view kPackageTooLarge = "skill package {path} is larger than 32 MiB";
inline constexpr std::string_view kPackageNotZip = "failed to read skill package as zip: {cause}";
inline constexpr std::string_view kPackageTooManyEntries =
    "skill package has more than 1000 entries";
inline constexpr std::string_view kReadEntryNameFailed =
    "failed to read zip entry {index}: {cause}";
inline constexpr std::string_view kUnsafeEntryPath = "skill package contains unsafe path: {name}";
inline constexpr std::string_view kSkillMdMissing = "SKILL.md not found in package";
inline constexpr std::string_view kOpenSkillMdFailed = "failed to open SKILL.md entry: {cause}";
inline constexpr std::string_view kReadSkillMdFailed = "failed to read SKILL.md content: {cause}";
inline constexpr std::string_view kSkillMdTooLarge = "SKILL.md is larger than 1 MiB when inflated";
inline constexpr std::string_view kOpenReferenceFailed = "failed to open reference entry: {cause}";
inline constexpr std::string_view kReadReferenceFailed =
    "failed to read reference content: {cause}";
inline constexpr std::string_view kReferenceTooLarge =
    "reference {name} is larger than 1 MiB when inflated";
inline constexpr std::string_view kTextsTooLarge =
    "SKILL.md and the references together are larger than 8 MiB when inflated";
// Why an entry's text could not be read: the cause of a read failure above.
inline constexpr std::string_view kNoTextEncoding = "no text encoding reads it";
inline constexpr std::string_view kFrontmatterNotClosed =
    "SKILL.md frontmatter not closed: missing closing `---`";
inline constexpr std::string_view kFrontmatterNameMissing =
    "SKILL.md frontmatter missing required field: name";
inline constexpr std::string_view kFrontmatterIdWithColon =
    "SKILL.md frontmatter id must not contain ':'";

inline constexpr std::string_view kScenarioRequired = "scenarioId is required";
inline constexpr std::string_view kQuerySettingsFailed = "failed to query skill settings: {cause}";
inline constexpr std::string_view kUpdateSelectionFailed =
    "failed to update skill default selection: {cause}";
inline constexpr std::string_view kSeedSettingsFailed =
    "failed to seed skill settings row: {cause}";
inline constexpr std::string_view kLoadSettingsFailed =
    "failed to load skill settings before update: {cause}";
inline constexpr std::string_view kSelectionsUnreadable =
    "failed to parse skill default selections JSON: {cause}";
inline constexpr std::string_view kSelectionsNotObject =
    "skill default selections JSON is not an object; refusing to mutate";

inline constexpr std::string_view kSkillIdRequired = "skillId is required";
inline constexpr std::string_view kSkillIdMissing = "skill.id is required";
inline constexpr std::string_view kSkillNameMissing = "skill.name is required";
inline constexpr std::string_view kPrepareListFailed =
    "failed to prepare skill list query: {cause}";
inline constexpr std::string_view kQuerySkillsFailed = "failed to query skills: {cause}";
inline constexpr std::string_view kMapSkillRowFailed = "failed to map skill row: {cause}";
inline constexpr std::string_view kQuerySkillFailed = "failed to query skill {id}: {cause}";
inline constexpr std::string_view kSaveSkillFailed = "failed to save skill {id}: {cause}";
inline constexpr std::string_view kSkillMissingAfterSave = "skill not found after save: {id}";
inline constexpr std::string_view kDeleteSkillFailed = "failed to delete skill {id}: {cause}";
inline constexpr std::string_view kReadVersionFailed =
    "failed to read skill version for {id}: {cause}";

}  // namespace qv::skills
