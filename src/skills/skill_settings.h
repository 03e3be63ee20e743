// The default skill of each AI scenario, kept in the one row of `skill_settings`. The variable
// values column is answered as stored and never written: values the user types live in the
// interface.
#pragma once

#include <cstdint>

#include "platform/app_handle.h"
#include "skills/skill_inputs.h"
#include "support/json_value.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::skills {

struct SkillSettings {
  JsonValue default_selections = JsonValue::object();
  JsonValue variable_values = JsonValue::object();
  std::int64_t updated_at_epoch_ms = 0;
};

void write_json(JsonWriter& out, const SkillSettings& settings);

// Empty objects and time 0 while the row does not exist; a stored text that is not JSON reads
// as an empty object, any other JSON as it is.
Result<SkillSettings> get_skill_settings(platform::AppHandle& app);

// Sets the scenario's default to the trimmed selection, or removes it when the selection is
// absent or blank. Stored selections that are not a JSON object are refused, never repaired.
Result<SkillSettings> set_default_skill_selection(const SetDefaultSkillSelectionInput& input,
                                                  platform::AppHandle& app);

}  // namespace qv::skills
