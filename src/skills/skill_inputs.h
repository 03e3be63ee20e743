// The input records of the skill commands: a whole `Skill` (saved or confirmed after an
// import) and the default-skill choice of one scenario. The five structured members of a skill
// are kept as free JSON values; nothing checks their shape.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "support/json_value.h"
#include "support/records/record_reader.h"

namespace qv::skills {

struct Skill {
  std::string id;
  std::string name;
  std::string description;
  std::string version;
  std::optional<std::string> author;
  std::string source;
  std::optional<std::string> icon;
  JsonValue tags;
  JsonValue capabilities;
  JsonValue references;
  JsonValue required_context;
  JsonValue variables;
  bool enabled = true;
  std::int64_t created_at_epoch_ms = 0;
  std::int64_t updated_at_epoch_ms = 0;
};

constexpr auto describe_record(std::type_identity<Skill>) {
  using R = Skill;
  return record_description<R>(
      "Skill", member("id", &R::id), member("name", &R::name),
      defaulted_member("description", &R::description),
      defaulted_member("version", &R::version, [] { return std::string("1.0.0"); }),
      member("author", &R::author),
      defaulted_member("source", &R::source, [] { return std::string("custom"); }),
      member("icon", &R::icon), defaulted_member("tags", &R::tags),
      defaulted_member("capabilities", &R::capabilities),
      defaulted_member("references", &R::references),
      defaulted_member("requiredContext", &R::required_context),
      defaulted_member("variables", &R::variables),
      defaulted_member("enabled", &R::enabled, [] { return true; }),
      member("createdAtEpochMs", &R::created_at_epoch_ms),
      member("updatedAtEpochMs", &R::updated_at_epoch_ms));
}

struct SetDefaultSkillSelectionInput {
  std::string scenario_id;
  std::optional<std::string> selection;
};

constexpr auto describe_record(std::type_identity<SetDefaultSkillSelectionInput>) {
  using R = SetDefaultSkillSelectionInput;
  return record_description<R>("SetDefaultSkillSelectionInput",
                               member("scenarioId", &R::scenario_id),
                               member("selection", &R::selection));
}

}  // namespace qv::skills
