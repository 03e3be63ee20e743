// The seeding of the built-in skills, seen from outside: every `qv-invoke --startup` is one
// start of the program against the same workspace.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "skills/builtin_skills.h"
#include "test_support/command_workspace.h"
#include "test_support/qv_invoke_run.h"

namespace {

using qv::JsonValue;
using qv::test::invoke_ok;
using qv::test::run_qv_invoke;

// The order matters: it is compared both with the order of list_skills and with the insertion
// order in the table.
const std::vector<std::string> kBuiltinIds = {
    "builtin-resume-assistant", "builtin-cover-letter",     "builtin-translate",
    "builtin-grammar-check",    "builtin-jd-analysis",      "builtin-generate-resume"};

// Gives each test a workspace of its own, one way to start the program against it and one way to
// photograph the skills table.
struct BuiltinSeeding : qv::test::CommandWorkspace {
  // A failed seeding still exits with 0 and shows itself on the error stream alone, so that stream
  // has to be checked too. The ASSERT leaves this helper, not the test that called it.
  void start() {
    const auto started = run_qv_invoke({"--startup"});
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(started.err, "");
  }
  // Joins the columns a start could change into one text per skill, so that two snapshots compare
  // with a single ==. Ordering by rowid gives insertion order, independent of ids and times.
  std::vector<std::string> rows() {
    auto connection = open_database();
    auto statement = qv::storage::prepare(
        connection.get(),
        "SELECT id || '|' || version || '|' || enabled || '|' || created_at_epoch_ms || '|' || "
        "updated_at_epoch_ms || '|' || source FROM skills ORDER BY rowid");
    std::vector<std::string> listed;
    while (statement && *qv::storage::step(statement->get())) {
      listed.push_back(*qv::storage::column_text(statement->get(), 0));
    }
    return listed;
  }
};

TEST_F(BuiltinSeeding, EveryStartRestoresWhatIsMissingOrAtAnotherVersionAndNothingElse) {
  start();
  const JsonValue seeded = invoke_ok("list_skills", "{}");
  ASSERT_EQ(seeded.size(), 6u);
  for (std::size_t index = 0; index < 6; ++index) {
    EXPECT_EQ(seeded[index]["id"], kBuiltinIds[index]);
    EXPECT_EQ(seeded[index]["createdAtEpochMs"], seeded[index]["updatedAtEpochMs"]);
    EXPECT_EQ(seeded[index]["version"], "1.1.0");
    EXPECT_EQ(seeded[index]["source"], "builtin");
  }
  // Insertion order is the seeding order, whatever the clock did between two saves.
  std::vector<std::string> ids;
  // The id is what stands before the first '|', as in "builtin-translate|1.1.0|1|...".
  for (const std::string& row : rows()) ids.push_back(row.substr(0, row.find('|')));
  EXPECT_EQ(ids, kBuiltinIds);

  // A start that finds everything in place must not touch a row; even a rewrite with equal content
  // would show as a new update time.
  const std::vector<std::string> before = rows();
  start();
  EXPECT_EQ(rows(), before);

  // Three different states for the next start: translate is switched off at the current version,
  // cover-letter carries a version that differs by one trailing space along with other edits, and
  // jd-analysis is gone.
  execute(
      "UPDATE skills SET enabled = 0 WHERE id = 'builtin-translate';"
      "UPDATE skills SET version = '1.1.0 ', enabled = 0, source = 'imported', name = 'Mine',"
      " updated_at_epoch_ms = 5 WHERE id = 'builtin-cover-letter';"
      "DELETE FROM skills WHERE id = 'builtin-jd-analysis';");
  // Read before the start, because the restored row must keep this time.
  const std::int64_t cover_created =
      count("SELECT created_at_epoch_ms FROM skills WHERE id = 'builtin-cover-letter'");
  start();

  const JsonValue after = invoke_ok("list_skills", "{}");
  ASSERT_EQ(after.size(), 6u);
  // The version still matches, so the user's choice to switch the skill off survives.
  EXPECT_EQ(count("SELECT enabled FROM skills WHERE id = 'builtin-translate'"), 0);
  // Versions are compared exactly: "1.1.0 " is another version than "1.1.0". The skill is
  // therefore written anew, which also undoes the changed name and source, enables it again and
  // moves the update time past 5.
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills WHERE id = 'builtin-cover-letter' AND "
                  "version = '1.1.0' AND enabled = 1 AND source = 'builtin' AND name = '求职信撰写' "
                  "AND updated_at_epoch_ms > 5"),
            1);
  EXPECT_EQ(count("SELECT created_at_epoch_ms FROM skills WHERE id = 'builtin-cover-letter'"),
            cover_created);
  // A deleted skill comes back as a new record, so both of its times are equal.
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills WHERE id = 'builtin-jd-analysis' AND enabled = 1 "
                  "AND created_at_epoch_ms = updated_at_epoch_ms"),
            1);
}

TEST_F(BuiltinSeeding, AFailureIsOneLineAndStartUpGoesOn) {
  // A folder where the database file belongs: nothing can open the workspace.
  std::filesystem::create_directories(home.workspace_root() / "tessmire.db");
  // A start with a broken workspace still has to succeed, hence status 0 together with a message.
  const auto started = run_qv_invoke({"--startup"});
  EXPECT_EQ(started.status, 0);
  EXPECT_TRUE(started.err.starts_with("[skills] failed to bootstrap built-in skills: failed to "
                                      "open sqlite database "))
      << started.err;
  // One newline means one line: the first failure is reported once, not once for each of the six
  // skills.
  EXPECT_EQ(std::count(started.err.begin(), started.err.end(), '\n'), 1);
}

// The prompts are product text that models were tuned against: any changed byte shows here.
TEST(BuiltinSkills, CarryTheirPromptsByteForByteAndOneCapabilityForTheirScenario) {
  struct Case {
    qv::Result<qv::skills::Skill> (*build)();
    const char* scenario;
    std::size_t lines;
    const char* sha256;
  };
  const Case cases[] = {
      {&qv::skills::builtin_resume_assistant_skill, "ai-chat", 9,
       "ee8cee35c90223623419870318b12a91386a8499180acf60f4fdb6726a4778ea"},
      {&qv::skills::builtin_cover_letter_skill, "cover-letter", 13,
       "01e68831fa523fa8483c92c9c79c73d76f2bec8a0b664f6add01c3660ea674ef"},
      {&qv::skills::builtin_translate_skill, "translate", 9,
       "d468166ca1e9dccabe30a354c2d242dbe45533e1ba141b7e62af832e500d53c8"},
      {&qv::skills::builtin_grammar_check_skill, "grammar-check", 24,
       "0c9de91fce6d6e39c92a67fe19ac09647544ddb53044557529bb1d0b8d3d3f54"},
      {&qv::skills::builtin_jd_analysis_skill, "jd-analysis", 38,
       "804d82925f91ab2a0374636b4b9c4b515dfe9faa93b37050b462f8d922f77c8f"},
      {&qv::skills::builtin_generate_resume_skill, "generate-resume", 8,
       "4c7457cad1772bb5f598cafc8cc218423b8c07a402c6e4ee903bc8bc07d0dba9"},
  };
  for (const Case& expected : cases) {
    auto skill = expected.build();
    ASSERT_TRUE(skill.has_value()) << skill.error();
    ASSERT_EQ(skill->capabilities.size(), 1u) << skill->id;
    const JsonValue& capability = skill->capabilities[0];
    // Equality with a one-element array rules out a further scenario as well as a wrong one.
    EXPECT_EQ(capability["matchOn"]["scenarios"], JsonValue::array({expected.scenario}));
    EXPECT_FALSE(capability["matchOn"].contains("keywords"));
    const std::string prompt = capability["prompt"];
    // Lines are newlines plus one, so a prompt of 9 lines holds 8 newlines. A lost or added line
    // is named here more plainly than by the hash below.
    EXPECT_EQ(static_cast<std::size_t>(std::count(prompt.begin(), prompt.end(), '\n')) + 1,
              expected.lines)
        << skill->id;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(prompt.data()),
                       prompt.size());
    // Two hex digits for each of the 32 digest bytes and one place for the closing zero that
    // sodium_bin2hex writes: 65 in all.
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    EXPECT_EQ(std::string(hex), expected.sha256) << skill->id;
  }
}

}  // namespace
