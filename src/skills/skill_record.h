// The stored skill: its JSON form and its row in the `skills` table. The five structured
// members are free JSON values written with object members sorted by key, so a skill is stored
// and answered in one canonical form whatever order its objects arrived in.
#pragma once

#include <sqlite3.h>

#include "skills/skill_inputs.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::skills {

// Beside the record so that argument-dependent lookup finds it. `author` and `icon` are always
// written, null when absent.
void write_json(JsonWriter& out, const Skill& skill);

// The fifteen columns, in table order, as every skill query selects them.
inline constexpr const char* kSkillColumns =
    "id, name, description, version, author, source, icon, tags_json, capabilities_json, "
    "references_json, required_context_json, variables_json, enabled, created_at_epoch_ms, "
    "updated_at_epoch_ms";

// Maps one row of the fifteen columns by position. A `_json` column that is not one JSON value
// reads as an empty list; any non-zero `enabled` is true.
Result<Skill> read_skill_row(sqlite3_stmt* statement);

}  // namespace qv::skills
