// The skill commands over the `skills` table: list, get, save (the only insert or update of a
// skill row) and delete, and the version lookup the built-in seeding decides by. Each opens its
// own workspace connection and drops it when it returns.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_handle.h"
#include "skills/skill_record.h"
#include "support/result.h"

namespace qv::skills {

// Oldest first; skills created in the same millisecond by id.
Result<std::vector<Skill>> list_skills(platform::AppHandle& app);

// By the trimmed id; nothing when no row has it.
Result<std::optional<Skill>> get_skill(const std::string& skill_id, platform::AppHandle& app);

// Upserts by the trimmed id with the trimmed name and stamps both times itself (an update keeps
// the stored creation time), then answers the row as read back.
Result<Skill> save_skill(const Skill& skill, platform::AppHandle& app);

// Whether a row was deleted. Built-in skills may be deleted too; the next start seeds them again.
Result<bool> delete_skill(const std::string& skill_id, platform::AppHandle& app);

// The stored version of each skill with exactly these ids (not trimmed), in their order, or
// nothing for a skill that is not stored; all read through one connection.
Result<std::vector<std::optional<std::string>>> read_skill_versions(
    std::span<const std::string_view> skill_ids, platform::AppHandle& app);

}  // namespace qv::skills
