// The skill record, the four skill commands and the default skill per scenario, each call a
// separate qv-invoke run against one workspace, as the interface reaches them.
#include <gtest/gtest.h>

#include <string>

#include "test_support/command_workspace.h"
#include "test_support/qv_invoke_run.h"

namespace {

using qv::JsonValue;
using qv::test::invoke_error;
using qv::test::invoke_ok;

// Both times are required in a skill sent as an object, so every call carries them. The small
// values make it visible that a save sets its own times.
constexpr const char* kTimes = R"("createdAtEpochMs":1,"updatedAtEpochMs":2)";

// Wraps the given members and the times in the arguments of save_skill. The members must not be
// empty, since a comma always follows them: "id":"s" becomes
// {"skill":{"id":"s","createdAtEpochMs":1,"updatedAtEpochMs":2}}.
std::string skill_args(const std::string& members) {
  return std::string(R"({"skill":{)") + members + "," + kTimes + "}}";
}

using SkillCommands = qv::test::CommandWorkspace;

TEST_F(SkillCommands, SaveStoresTheCanonicalRecordAndReadsItBack) {
  const JsonValue saved = invoke_ok(
      "save_skill", skill_args(R"("id":"\u3000my-skill ","name":" Mine\u3000","version":"",)"
                               R"("capabilities":[{"name":"n","id":"c","matchOn":{"scenarios":[]},)"
                               R"("prompt":"p","weight":1.5,"count":-3}],"author":null)"));
  EXPECT_EQ(saved["id"], "my-skill");
  EXPECT_EQ(saved["name"], "Mine");
  // An empty version is kept as sent and not replaced by a default, while the missing source
  // becomes "custom".
  EXPECT_EQ(saved["version"], "");
  EXPECT_EQ(saved["source"], "custom");
  EXPECT_TRUE(saved["author"].is_null());
  EXPECT_TRUE(saved["tags"].is_null());
  // A first save gives both times the same value, and the 1 sent by the caller is ignored.
  EXPECT_EQ(saved["createdAtEpochMs"], saved["updatedAtEpochMs"]);
  EXPECT_NE(saved["createdAtEpochMs"], 1);

  // Lists that were not sent are stored as the JSON text null, but a missing author is an SQL
  // NULL. Enabled defaults to on.
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills WHERE id = 'my-skill' AND tags_json = 'null' AND "
                  "references_json = 'null' AND required_context_json = 'null' AND "
                  "variables_json = 'null' AND author IS NULL AND enabled = 1"),
            1);
  auto connection = open_database();
  auto stored = qv::storage::query_optional_text(
      connection.get(), "SELECT capabilities_json FROM skills WHERE id = 'my-skill'");
  // Two layers to check: whether the query worked, and whether it found a text.
  ASSERT_TRUE(stored && *stored);
  // The capability comes back with its keys sorted, though it was sent with name first. Members
  // such as weight and count are kept with their number types, 1.5 and -3.
  EXPECT_EQ(**stored,
            R"([{"count":-3,"id":"c","matchOn":{"scenarios":[]},"name":"n","prompt":"p",)"
            R"("weight":1.5}])");

  // Saving again keeps the creation time and the place in the list.
  execute("UPDATE skills SET created_at_epoch_ms = 7, updated_at_epoch_ms = 7 WHERE id = 'my-skill'");
  // A second skill whose id and name both sort before those of the first, so that a list ordered
  // by either would fail below.
  invoke_ok("save_skill", skill_args(R"("id":"a-later","name":"Later")"));
  const JsonValue again =
      invoke_ok("save_skill", skill_args(R"("id":"my-skill","name":"Renamed","enabled":false)"));
  // The stored creation time wins over the 1 sent with this save, while the update time moves on
  // from 7.
  EXPECT_EQ(again["createdAtEpochMs"], 7);
  EXPECT_GT(again["updatedAtEpochMs"].get<std::int64_t>(), 7);
  EXPECT_EQ(again["enabled"], false);
  const JsonValue listed = invoke_ok("list_skills", "{}");
  ASSERT_EQ(listed.size(), 2u);
  // Still first after being saved again: an update must not move a skill to the end, as deleting
  // and inserting the row would.
  EXPECT_EQ(listed[0]["id"], "my-skill");
  EXPECT_EQ(listed[1]["id"], "a-later");

  EXPECT_EQ(invoke_ok("get_skill", R"({"skillId":" my-skill\u3000"})")["name"], "Renamed");
  // An unknown id is answered with null, not with an error. Deleting follows the same line: true
  // for the call that removed the skill, false once nothing is left to remove.
  EXPECT_TRUE(invoke_ok("get_skill", R"({"skillId":"nobody"})").is_null());
  EXPECT_EQ(invoke_ok("delete_skill", R"({"skillId":"my-skill"})"), true);
  EXPECT_EQ(invoke_ok("delete_skill", R"({"skillId":"my-skill"})"), false);
}

// Damage is put straight into the table, past the checks of save_skill, and reading must still
// give a usable record.
TEST_F(SkillCommands, StoredColumnsReadBackLeniently) {
  invoke_ok("save_skill", skill_args(R"("id":"s","name":"S")"));
  execute("UPDATE skills SET tags_json = 'not json', capabilities_json = '', "
          "references_json = '{}', enabled = 5 WHERE id = 's'");
  const JsonValue read = invoke_ok("get_skill", R"({"skillId":"s"})");
  // Text that does not parse, the empty text included, reads as an empty list. Valid JSON of
  // another shape, such as {} for the references, is passed on as it is, and any enabled value
  // like 5 counts as true.
  EXPECT_EQ(read["tags"], JsonValue::array());
  EXPECT_EQ(read["capabilities"], JsonValue::array());
  EXPECT_EQ(read["references"], JsonValue::object());
  EXPECT_EQ(read["enabled"], true);
}

TEST_F(SkillCommands, RefusalsNameTheirCauseAndWriteNothing) {
  // One fault is reported per call: where both id and enabled have the wrong type, the message
  // names enabled. Names must be in camel case, so created_at_epoch_ms does not count as the
  // missing field, and 1.0 is not accepted as an integer. The array form needs exactly 15
  // elements, and its row has 14.
  const std::pair<std::string, std::string> refusals[] = {
      {skill_args(R"("id":"x","name":"  ")"), "skill.name is required"},
      {skill_args(R"("id":"\u3000","name":"x")"), "skill.id is required"},
      {skill_args(R"("id":"x","name":null)"),
       "invalid args `skill` for command `save_skill`: invalid type: null, expected a string"},
      {skill_args(R"("id":1,"name":"x","enabled":"yes")"),
       "invalid args `skill` for command `save_skill`: invalid type: string \"yes\", expected a "
       "boolean"},
      {skill_args(R"("id":"x","name":"x","enabled":1)"),
       "invalid args `skill` for command `save_skill`: invalid type: integer `1`, expected a "
       "boolean"},
      {R"({"skill":{"id":"x","name":"x","created_at_epoch_ms":1,"updatedAtEpochMs":2}})",
       "invalid args `skill` for command `save_skill`: missing field `createdAtEpochMs`"},
      {R"({"skill":{"name":"x"}})",
       "invalid args `skill` for command `save_skill`: missing field `id`"},
      {R"({"skill":{"id":"x","name":"x","createdAtEpochMs":1.0,"updatedAtEpochMs":2}})",
       "invalid args `skill` for command `save_skill`: invalid type: floating point `1.0`, "
       "expected i64"},
      {R"({"skill":["x","x","","1.0.0",null,"custom",null,null,null,null,null,null,true,1]})",
       "invalid args `skill` for command `save_skill`: invalid length 14, expected struct Skill "
       "with 15 elements"},
  };
  for (const auto& [arguments, message] : refusals) {
    EXPECT_EQ(invoke_error("save_skill", arguments), message) << arguments;
  }
  EXPECT_EQ(invoke_error("get_skill", R"({"skillId":" "})"), "skillId is required");
  // None of the refused saves above may have left a row behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills"), 0);

  // The same record sent by position: the version is the fourth element and the tags the eighth.
  // An empty tags list stays an empty list, distinct from the null that missing tags give.
  const JsonValue from_array = invoke_ok(
      "save_skill",
      R"({"skill":["arr","Arr","d","2",null,"custom",null,[],null,null,null,null,true,-1,2]})");
  EXPECT_EQ(from_array["version"], "2");
  EXPECT_EQ(from_array["tags"], JsonValue::array());
}

TEST_F(SkillCommands, DefaultSelectionsAreKeptPerScenarioAndDamagedOnesAreNeverRewritten) {
  // Before any choice is made the answer is built from defaults, and asking for it must not create
  // the settings row.
  const JsonValue empty = invoke_ok("get_skill_settings", "{}");
  EXPECT_EQ(empty, JsonValue::parse(
                       R"({"defaultSelections":{},"variableValues":{},"updatedAtEpochMs":0})"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM skill_settings"), 0);

  invoke_ok("set_default_skill_selection",
            R"({"input":{"scenarioId":" translate\u3000","selection":" builtin-translate:default "}})");
  // The input may also be an array of scenario and selection, in that order. The choice made for
  // the other scenario has to stay.
  const JsonValue both = invoke_ok("set_default_skill_selection",
                                   R"({"input":["ai-chat","builtin-resume-assistant:resume-edit"]})");
  EXPECT_EQ(both["defaultSelections"],
            JsonValue::parse(R"({"ai-chat":"builtin-resume-assistant:resume-edit",)"
                             R"("translate":"builtin-translate:default"})"));
  EXPECT_GT(both["updatedAtEpochMs"].get<std::int64_t>(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM skill_settings WHERE default_selections_json = "
                  "'{\"ai-chat\":\"builtin-resume-assistant:resume-edit\","
                  "\"translate\":\"builtin-translate:default\"}' AND variable_values_json = '{}'"),
            1);
  // A selection of nothing but spaces takes the scenario out of the map rather than storing an
  // empty text.
  const JsonValue cleared = invoke_ok("set_default_skill_selection",
                                      R"({"input":{"scenarioId":"ai-chat","selection":"  "}})");
  EXPECT_EQ(cleared["defaultSelections"],
            JsonValue::parse(R"({"translate":"builtin-translate:default"})"));

  // The values column is answered as stored and survives a change of default untouched.
  execute(R"(UPDATE skill_settings SET variable_values_json = '{"s":{"tone":"warm"}}')");
  // The selection may be left out altogether.
  const JsonValue kept = invoke_ok("set_default_skill_selection",
                                   R"({"input":{"scenarioId":"translate"}})");
  EXPECT_EQ(kept["variableValues"], JsonValue::parse(R"({"s":{"tone":"warm"}})"));

  // One text that is valid JSON of the wrong shape and one that does not parse, each with its own
  // refusal.
  const std::pair<const char*, const char*> damaged[] = {
      {"[1,2]", "skill default selections JSON is not an object; refusing to mutate"},
      {"{oops", "failed to parse skill default selections JSON: "},
  };
  for (const auto& [stored, message] : damaged) {
    execute(std::string("UPDATE skill_settings SET default_selections_json = '") + stored + "'");
    const JsonValue read = invoke_ok("get_skill_settings", "{}");
    // Reading is lenient where writing is not: the array is answered as stored, and the unreadable
    // text as an empty object.
    EXPECT_EQ(read["defaultSelections"],
              std::string(stored) == "[1,2]" ? JsonValue::parse("[1,2]") : JsonValue::object());
    // Compared by its beginning, because the message for unreadable JSON goes on with the parser's
    // own words.
    EXPECT_TRUE(invoke_error("set_default_skill_selection",
                             R"({"input":{"scenarioId":"x","selection":"a:b"}})")
                    .starts_with(message));
    // The refused change must leave the damaged text exactly as it was, so that whatever it still
    // holds is not lost.
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM skill_settings WHERE "
                                "default_selections_json = '") + stored + "'"),
              1);
  }
  // The column still holds "{oops" from the last round, so these answers also show that the
  // arguments are checked before the stored text is parsed.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"input":{"scenarioId":" "}})", "scenarioId is required"},
      {R"({"input":["a"]})",
       "invalid args `input` for command `set_default_skill_selection`: invalid length 1, "
       "expected struct SetDefaultSkillSelectionInput with 2 elements"},
      {R"({"input":{"scenarioId":"a","selection":1}})",
       "invalid args `input` for command `set_default_skill_selection`: invalid type: integer "
       "`1`, expected a string"},
  };
  for (const auto& [arguments, message] : refused) {
    EXPECT_EQ(invoke_error("set_default_skill_selection", arguments), message) << arguments;
  }
}

}  // namespace
