// Importing a skill package, a ZIP archive (".skill" or ".zip") holding SKILL.md at its root
// and optional Markdown references under "references/". The preview reads and checks the
// package and writes nothing; the confirmation stores the skill the interface sends back.
//
// A package is outside input, so its size is bounded before anything is kept in memory: the
// file, the number of entries, and the inflated size of SKILL.md and of the references, the
// last counted while inflating because the sizes an archive declares can lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/app_handle.h"
#include "skills/skill_record.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::skills {

inline constexpr std::size_t kMaxPackageFileBytes = std::size_t{32} << 20;
inline constexpr std::size_t kMaxPackageEntries = 1000;
inline constexpr std::size_t kMaxPackageTextBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPackageTotalTextBytes = std::size_t{8} << 20;

struct SkillPackagePreview {
  Skill skill;
  std::uint32_t references_count = 0;
  bool has_conflict = false;
  std::optional<std::string> existing_version;
};

void write_json(JsonWriter& out, const SkillPackagePreview& preview);

Result<SkillPackagePreview> import_skill_package(const std::string& file_path,
                                                 platform::AppHandle& app);

// Stores the skill as imported, under the trimmed new id when one is given. It overwrites a
// stored skill with the same id: the conflict was the preview's to show.
Result<Skill> confirm_import_skill_package(const Skill& skill,
                                           const std::optional<std::string>& use_new_id,
                                           platform::AppHandle& app);

}  // namespace qv::skills
