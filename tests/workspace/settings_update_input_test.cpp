/*
 * Checks how settings update records are decoded from a command's payload, as objects and as
 * arrays in member order. Each test wraps a record under the input key and hands the decoder the
 * command name, the argument name and the payload. The two names matter beyond the lookup, because
 * refusals are compared as whole messages that quote them.
 */
#include <gtest/gtest.h>

#include "workspace/settings_commands.h"

namespace {

using qv::JsonValue;

qv::Result<qv::workspace::WorkspaceAppearanceSettingsUpdateInput> decode_appearance(
    const char* input) {
  // The text is spliced in unquoted, so it must be a complete JSON value; a string needs its own
  // quotes, as in the last refusal below. The key has to equal the argument name passed to the
  // decoder.
  const qv::commands::CommandPayload payload =
      JsonValue::parse(std::string(R"({"input":)") + input + "}");
  return qv::workspace::decode_appearance_settings_update_input(
      {"update_workspace_appearance_settings", "input", payload});
}

TEST(SettingsUpdateInputs, AppearanceRecordsInBothFormsAndTheirRefusals) {
  // In an object the two optional members may be left out and an unknown one is ignored.
  auto object = decode_appearance(
      R"({"locale":"en","theme":"dark","autoSave":true,"rememberWindowState":false,"extra":1})");
  ASSERT_TRUE(object) << object.error();
  EXPECT_EQ(object->auto_save_interval_ms, std::nullopt);
  EXPECT_EQ(object->minimize_to_tray, std::nullopt);

  // In an array, position decides the member. An interval of 0 is a value that was given, while
  // null means that none was.
  auto array = decode_appearance(R"(["zh","light",false,0,true,null])");
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(array->auto_save_interval_ms, std::optional<std::uint32_t>(0));
  EXPECT_EQ(array->minimize_to_tray, std::nullopt);

  const std::string prefix =
      "invalid args `input` for command `update_workspace_appearance_settings`: ";
  // An array must have exactly six elements: optional ones can be null but not left off, so five
  // are refused, and seven are refused with another message. The string "true" is not converted to
  // a boolean.
  const std::pair<const char*, const char*> refusals[] = {
      {R"({"locale":"en","theme":"dark","autoSave":true})", "missing field `rememberWindowState`"},
      {R"({"locale":"en","theme":"dark","autoSave":"true","rememberWindowState":true})",
       "invalid type: string \"true\", expected a boolean"},
      {R"(["zh","light",false,0,true])",
       "invalid length 5, expected struct WorkspaceAppearanceSettingsUpdateInput with 6 elements"},
      {R"(["zh","light",false,0,true,null,1])", "invalid length 7, expected fewer elements in array"},
      {R"("en")",
       "invalid type: string \"en\", expected struct WorkspaceAppearanceSettingsUpdateInput"},
  };
  for (const auto& [input, detail] : refusals) {
    auto refused = decode_appearance(input);
    ASSERT_FALSE(refused) << input;
    EXPECT_EQ(refused.error(), prefix + detail) << input;
  }
}

// A record with a single member still takes the array form, and the bare false is not needed as an
// object.
TEST(SettingsUpdateInputs, PrivacyRecord) {
  const qv::commands::CommandPayload payload = JsonValue::parse(R"({"input":[false]})");
  auto decoded =
      qv::workspace::decode_privacy_settings_update_input({"update_privacy_settings", "input", payload});
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_FALSE(decoded->mask_enabled);

  // The member has no default, so an empty array is refused; with one expected element the message
  // uses the singular.
  const qv::commands::CommandPayload empty = JsonValue::parse(R"({"input":[]})");
  auto short_array =
      qv::workspace::decode_privacy_settings_update_input({"update_privacy_settings", "input", empty});
  ASSERT_FALSE(short_array);
  EXPECT_EQ(short_array.error(),
            "invalid args `input` for command `update_privacy_settings`: invalid length 0, "
            "expected struct PrivacySettingsUpdateInput with 1 element");
}

}  // namespace
