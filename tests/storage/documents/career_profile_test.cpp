// The career profile commands and the stored-text reader.
#include "storage/documents/career_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/json_reader.h"
#include "test_support/command_workspace.h"

namespace {

using qv::JsonValue;

// Checks the career profile commands and the reader of the stored profile text. The profile lives
// as JSON text in a single row of the workspace metadata; the fixture reads and writes that column
// directly, so tests can compare the stored bytes with a reply or plant text that the save command
// would not write. Saving is strict about types, loading fills some gaps, and a profile that
// cannot be read must give an error and stay as it is.
struct CareerProfileTest : qv::test::CommandWorkspace {
  std::string stored() {
    auto connection = open_database();
    auto text = qv::storage::query_optional_text(
        connection.get(), "SELECT profile_json FROM workspace_metadata WHERE id = 1");
    // Two layers are unwrapped, the query's success and then the column's value; a failed query
    // and a NULL both come back as an empty string.
    return text && *text ? **text : "";
  }
  void store(const std::string& text) {
    auto connection = open_database();
    auto statement = qv::storage::prepare(
        connection.get(), "UPDATE workspace_metadata SET profile_json = ?1 WHERE id = 1");
    ASSERT_TRUE(statement.has_value());
    ASSERT_TRUE(qv::storage::bind_text(statement->get(), 1, text).has_value());
    ASSERT_TRUE(qv::storage::run_to_completion(statement->get()).has_value());
  }
};

TEST_F(CareerProfileTest, NewWorkspaceHasTheEmptyProfile) {
  // The whole text is compared, so key order and the zero stamp of a profile that has not been
  // saved yet are part of the check.
  EXPECT_EQ(call("get_career_profile", JsonValue::object()).value_or(""),
            R"({"version":1,"basics":{},"modules":[],"updatedAtEpochMs":0})");
}

TEST_F(CareerProfileTest, SaveRoundTripsSortedAndStamped) {
  // The input mixes what saving must change: version 0, unknown keys, unsorted keys, missing
  // module fields and a stamp chosen by the caller.
  const JsonValue profile = *qv::parse_json_text(R"({"version":0,"extra":true,
      "basics":{"phone":"1","email":"e","avatar":"","links":[{"url":"u","label":"l"}]},
      "modules":[{"title":"Work","id":"m1","unknown":1,"items":[{"z":1.5,"a":2}]},
                 {"id":"","title":"","kind":"custom","text":"t"}],
      "updatedAtEpochMs":5})");
  const auto answer = call("save_career_profile", JsonValue{{"profile", profile}});
  ASSERT_TRUE(answer.has_value()) << answer.error();
  const JsonValue saved = *qv::parse_json_text(*answer);
  const std::int64_t stamp = saved["updatedAtEpochMs"];
  // The caller's stamp of 5 is replaced by the time of the save.
  EXPECT_GT(stamp, 5);
  // Profile and module fields come in a fixed order and unknown ones are dropped, while the
  // free-form basics and items keep all their keys, sorted. A missing kind or text becomes an
  // empty string and missing items become null.
  EXPECT_EQ(*answer,
            R"({"version":1,"basics":{"avatar":"","email":"e","links":[{"label":"l","url":"u"}],)"
            R"("phone":"1"},"modules":[{"id":"m1","kind":"","title":"Work","text":"",)"
            R"("items":[{"a":2,"z":1.5}]},{"id":"","kind":"custom","title":"","text":"t",)"
            R"("items":null}],"updatedAtEpochMs":)" +
                std::to_string(stamp) + "}");
  // The reply, the stored column and a later load must be the same bytes.
  EXPECT_EQ(stored(), *answer);
  EXPECT_EQ(call("get_career_profile", JsonValue::object()).value_or(""), *answer);

  const JsonValue kept =
      call_ok("save_career_profile", JsonValue{{"profile", {{"version", 7}, {"basics", nullptr}}}});
  // Version 0 was raised to 1 above, but a higher version is kept as given.
  EXPECT_EQ(kept["version"], 7);
  EXPECT_EQ(kept["basics"], JsonValue::object());
}

TEST_F(CareerProfileTest, RefusedArgumentsLeaveTheStoredProfile) {
  call_ok("save_career_profile", JsonValue{{"profile", {{"basics", {{"name", "A"}}}}}});
  const std::string before = stored();
  // Refused in turn: a module without a title, a fractional stamp, a negative version, and null
  // where the module list belongs, although null basics are accepted.
  for (const char* profile : {R"({"modules":[{"id":"m"}]})", R"({"updatedAtEpochMs":1.5})",
                              R"({"version":-1})", R"({"modules":null})"}) {
    const std::string message =
        call_error("save_career_profile", JsonValue{{"profile", *qv::parse_json_text(profile)}});
    // Finding the text at position 0 makes this a prefix check; the detail after the colon is left
    // open.
    EXPECT_EQ(message.rfind("invalid args `profile` for command `save_career_profile`: ", 0), 0u)
        << message;
  }
  EXPECT_EQ(stored(), before);
}

TEST_F(CareerProfileTest, StoredProfileIsRepairedWhereItCanBe) {
  // Repairable damage: version 0, basics of the wrong type, a module without kind, text or items,
  // and a trailing space after the object.
  store(R"({"version":0,"basics":["x"],"modules":[{"id":"m","title":"T"}]} )");
  const JsonValue profile = call_ok("get_career_profile", JsonValue::object());
  EXPECT_EQ(profile["version"], 1);
  EXPECT_EQ(profile["basics"], JsonValue::object());
  EXPECT_EQ(profile["modules"][0]["kind"], "");
  EXPECT_TRUE(profile["modules"][0]["items"].is_null());
}

// An unreadable stored profile is reported, never answered as blank: the interface would
// otherwise show an empty profile and its next save would overwrite the user's data.
TEST_F(CareerProfileTest, UnreadableStoredProfileIsAnErrorAndStaysStored) {
  // A missing module text is repaired, but an explicit null is not. A repeated key, a missing
  // module id and characters after the object also make the whole profile unreadable.
  for (const std::string& text :
       {std::string(""), std::string("null"), std::string(R"({"version":1,"version":2})"),
        std::string(R"({"basics":{"name":"A"},"modules":[{"id":"m","text":null,"title":"T"}]})"),
        std::string(R"({} x)"), std::string(R"({"modules":[{"title":"no id"}]})"),
        std::string(127, '[') + std::string(127, ']')}) {
    store(text);
    const std::string message = call_error("get_career_profile", JsonValue::object());
    EXPECT_EQ(
        message.rfind("failed to load career profile: the stored profile cannot be read: ", 0), 0u)
        << text << " -> " << message;
    // Loading must not write anything back, so the planted text is still there byte for byte.
    EXPECT_EQ(stored(), text);
  }
}

TEST(CareerProfileText, NestingLimitCountsTheProfileAsTheFirstLevel) {
  auto nested = [](int levels) {
    // The outer object is level one and the brackets add the rest: nested(127) is the object
    // around 126 arrays and passes, while nested(128) holds 127 arrays and is refused.
    return R"({"basics":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  EXPECT_TRUE(qv::documents::parse_career_profile(nested(127)).has_value());
  EXPECT_FALSE(qv::documents::parse_career_profile(nested(128)).has_value());
}

}  // namespace
