/*
 * Drives the dispatcher over a test app and pins what a caller can rely on: restart_app aside, one
 * answer per handled call, given on the calling thread for sync rows and on a runtime worker for
 * the others, with exact texts for refused arguments. The fixture's call method passes a payload,
 * records what the callback sees and waits for the runtime to go idle before handing the record
 * back. Its answer method builds on that for tests that need a single result. The last tests go
 * through invoke_handler instead, which takes the arguments as JSON text and so covers parsing
 * too.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "commands/command_table.h"
#include "support/json_reader.h"
#include "support/json_value.h"
#include "test_support/app_fixture.h"

namespace {

using qv::JsonValue;
using qv::CommandPayload;
using qv::commands::CommandWay;
using qv::RawBytesPayload;

// What one call saw: every answer, and where and when it came.
struct Observed {
  // Taken by the callback, which may run on a worker. The tests read the fields without it, which
  // works because call returns after the runtime has gone idle.
  std::mutex mutex;
  // A list rather than a single value, so that a second answer shows up as a size of 2 instead of
  // overwriting the first.
  std::vector<qv::Result<std::string>> answers;
  std::thread::id answer_thread;
  bool answered_before_return = false;
  bool answered_on_worker = false;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // Calls the dispatcher and waits for every task it started.
  std::shared_ptr<Observed> call(std::string_view name, CommandPayload payload,
                                 bool* handled = nullptr) {
    // Shared with the callback, which captures both pointers by value, so the record and the flag
    // live as long as either side still holds them.
    auto observed = std::make_shared<Observed>();
    auto returned = std::make_shared<std::atomic<bool>>(false);
    qv::support::AsyncRuntime& runtime = fixture_.runtime();
    const bool was_handled = qv::commands::dispatch_command(
        fixture_.app(), name, std::move(payload),
        [observed, returned, &runtime](qv::Result<std::string> answer) {
          std::lock_guard lock(observed->mutex);
          observed->answers.push_back(std::move(answer));
          observed->answer_thread = std::this_thread::get_id();
          // True while dispatch_command has not yet come back, since the flag is set right after
          // it returns. For a task on a worker the value depends on timing: a quick one can answer
          // before the store below.
          observed->answered_before_return = !returned->load();
          observed->answered_on_worker = runtime.on_worker_thread();
        });
    returned->store(true);
    if (handled != nullptr) *handled = was_handled;
    // Without this wait an async command's answer might still be on its way, and the tests would
    // read an empty or half-written record.
    fixture_.runtime().wait_until_idle();
    return observed;
  }

  // The one answer of a call with a JSON payload.
  qv::Result<std::string> answer(std::string_view name, JsonValue arguments) {
    auto observed = call(name, CommandPayload(std::move(arguments)));
    EXPECT_EQ(observed->answers.size(), 1u) << name;
    // The expectation above reports a missing answer but does not stop the test, and front() on an
    // empty vector is undefined, so a failure stands in.
    if (observed->answers.empty()) return qv::failure("no answer");
    return observed->answers.front();
  }

  qv::test::AppFixture fixture_;
};

TEST_F(DispatcherTest, EveryCommandAnswersExactlyOnceOnTheThreadItsWayNames) {
  std::size_t sync_count = 0;
  std::size_t async_count = 0;
  for (const qv::commands::CommandRow& row : qv::commands::command_table()) {
    // This command gives no answer, so the count of one below would fail; the next test covers it.
    if (row.name == "restart_app") continue;
    bool handled = false;
    // An empty object lacks the keys some commands require. That is fine here, as a failure counts
    // as an answer and just the number, time and thread are checked.
    auto observed = call(row.name, CommandPayload(JsonValue::object()), &handled);
    ASSERT_TRUE(handled) << row.name;
    ASSERT_EQ(observed->answers.size(), 1u) << row.name;
    if (row.way == CommandWay::kSync) {
      ++sync_count;
      EXPECT_TRUE(observed->answered_before_return) << row.name;
      EXPECT_EQ(observed->answer_thread, std::this_thread::get_id()) << row.name;
    } else {
      ++async_count;
      // Whether the answer came before the return is not checked here, because a fast worker may
      // win that race; the thread it ran on is certain.
      EXPECT_TRUE(observed->answered_on_worker) << row.name;
    }
  }
  // The skipped restart_app is added back by hand: 58 counted rows + 1 = 59, and 59 + 36 async
  // rows = 95, the size of the table. A new command changes the total and one of the two counts.
  EXPECT_EQ(sync_count + 1, 59u);
  EXPECT_EQ(async_count, 36u);
  EXPECT_EQ(qv::commands::command_table().size(), 95u);
}

TEST_F(DispatcherTest, RestartRestartsAndNeverAnswers) {
  bool handled = false;
  auto observed = call("restart_app", CommandPayload(JsonValue::object()), &handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(observed->answers.empty());
  EXPECT_EQ(fixture_.shell().restarts(), 1);
}

TEST_F(DispatcherTest, NamesOutsideTheTableAreNotHandledAndNotAnswered) {
  // Near misses of real names: one byte short of get_skill (9 bytes), one byte beyond
  // update_workspace_appearance_settings (36 bytes), a wrong capital and a trailing space. They
  // show that the lookup neither trims, folds case nor accepts a prefix.
  const std::string_view names[] = {
      "get_skil",                               // 8 bytes
      "update_workspace_appearance_settingss",  // 37 bytes
      "Get_document",
      "get_document ",
      "plugin:opener|open_url",
      "",
  };
  for (std::string_view name : names) {
    // Starts as the opposite of the expected result, so the check passes only if the dispatcher's
    // own return value was written here.
    bool handled = true;
    auto observed = call(name, CommandPayload(JsonValue::object()), &handled);
    EXPECT_FALSE(handled) << name;
    EXPECT_TRUE(observed->answers.empty()) << name;
  }
  EXPECT_EQ(qv::commands::command_not_found_message("Get_document"),
            "Command Get_document not found");
  // The table's own extremes are still commands.
  EXPECT_NE(qv::commands::find_command("get_skill"), nullptr);
  EXPECT_NE(qv::commands::find_command("update_workspace_appearance_settings"), nullptr);
}

struct ArgumentCase {
  const char* command;
  const char* arguments;  // the payload, as the JSON value it stands for
  const char* expected;   // the failure text
};

// Through the host's own reader, as the bridge's text arguments are.
JsonValue value_of(const char* json) {
  auto parsed = qv::parse_json_text(json);
  EXPECT_TRUE(parsed.has_value()) << json << ": " << parsed.error();
  // The expectation has already recorded a parse failure; a null value lets the calling test go on
  // to report its case.
  return parsed ? *parsed : JsonValue();
}

TEST_F(DispatcherTest, ArgumentsAreReadInOrderAndTheFirstFailureIsTheAnswer) {
  // Pairs of cases show the order: rename_document with no keys names documentId, and once that is
  // given it names newTitle; write_export_file with valid bytes still fails on the missing
  // outputPath. Others sit just past a limit: 256 is one more than a u8 holds, and
  // 9223372036854775808 one more than the largest i64. A key spelt document_id counts as missing,
  // while a null documentId counts as present with the wrong type.
  const ArgumentCase cases[] = {
      {"get_document", R"({"documentId":5})",
       "invalid args `documentId` for command `get_document`: invalid type: integer `5`, "
       "expected a string"},
      {"get_document", R"({})",
       "invalid args `documentId` for command `get_document`: command get_document missing "
       "required key documentId"},
      {"get_document", R"({"document_id":"a"})",
       "invalid args `documentId` for command `get_document`: command get_document missing "
       "required key documentId"},
      {"get_document", R"({"documentId":null})",
       "invalid args `documentId` for command `get_document`: invalid type: null, expected a "
       "string"},
      {"rename_document", R"({})",
       "invalid args `documentId` for command `rename_document`: command rename_document "
       "missing required key documentId"},
      {"rename_document", R"({"documentId":"d"})",
       "invalid args `newTitle` for command `rename_document`: command rename_document missing "
       "required key newTitle"},
      {"list_documents", R"({"origin":1})",
       "invalid args `origin` for command `list_documents`: invalid type: integer `1`, "
       "expected a string"},
      {"write_export_file", R"({"outputPath":"a.pdf","expectedExtension":"pdf","bytes":[104,256]})",
       "invalid args `bytes` for command `write_export_file`: invalid value: integer `256`, "
       "expected u8"},
      {"write_export_file", R"({"bytes":[1]})",
       "invalid args `outputPath` for command `write_export_file`: command write_export_file "
       "missing required key outputPath"},
      {"platform_ledger", R"({"page":9223372036854775808})",
       "invalid args `page` for command `platform_ledger`: invalid value: integer "
       "`9223372036854775808`, expected i64"},
      {"platform_register", R"({"source":"CURRENT"})",
       "invalid args `source` for command `platform_register`: unknown variant `CURRENT`, "
       "expected `current` or `legacy`"},
      {"platform_register", R"({"source":5})",
       "invalid args `source` for command `platform_register`: invalid type: integer `5`, "
       "expected string or map"},
      {"confirm_import_skill_package", R"({"skill":1,"useNewId":2})",
       "invalid args `skill` for command `confirm_import_skill_package`: invalid type: integer "
       "`1`, expected struct Skill"},
      {"create_document", R"({"input":[null,null]})",
       "invalid args `input` for command `create_document`: invalid length 2, expected struct "
       "CreateDocumentInput with 6 elements"},
      {"update_document_metadata", R"({"input":{"title":"t"}})",
       "invalid args `input` for command `update_document_metadata`: missing field `id`"},
      {"jobs_save_parsed", R"({"input":{"jobId":"j"}})",
       "invalid args `input` for command `jobs_save_parsed`: missing field `parsed`"},
      {"start_ai_prompt_stream",
       R"({"input":{"provider":"p","prompt":"q","conversation":[{"role":"system","content":"c"}]}})",
       "invalid args `input` for command `start_ai_prompt_stream`: unknown variant `system`, "
       "expected `user` or `assistant`"},
      {"jobs_fetch_page", R"({})",
       "invalid args `url` for command `jobs_fetch_page`: command jobs_fetch_page missing "
       "required key url"},
      {"schedule_workspace_recovery", R"({"source":1})",
       "invalid args `source` for command `schedule_workspace_recovery`: invalid type: integer "
       "`1`, expected a string"},
      {"cancel_ai_stream", R"({})",
       "invalid args `requestId` for command `cancel_ai_stream`: command cancel_ai_stream "
       "missing required key requestId"},
  };
  for (const ArgumentCase& c : cases) {
    const auto answered = answer(c.command, value_of(c.arguments));
    // Stops the test here, since error() may not be read from a result that holds a value.
    ASSERT_FALSE(answered.has_value()) << c.command << " " << c.arguments;
    EXPECT_EQ(answered.error(), c.expected) << c.arguments;
  }
}

TEST_F(DispatcherTest, CallsThatPassDecodingReachTheBody) {
  // Both inputs decode well and then fail inside the command. Their texts lack the "invalid args"
  // opening, which is how the test tells a body's failure from a decoding one.
  const struct {
    const char* command;
    const char* arguments;
    const char* expected;
  } cases[] = {
      {"parse_markdown_resume", R"({"input":{"content":"# A"}})",
       "Content is too short to be a valid resume"},
      {"parse_pdf_resume", R"({"input":{"filePath":"/nonexistent-qv-folder/a.pdf"}})",
       "PDF file not found: /nonexistent-qv-folder/a.pdf"},
  };
  for (const auto& c : cases) {
    const auto answered = answer(c.command, value_of(c.arguments));
    ASSERT_FALSE(answered.has_value()) << c.command;
    EXPECT_EQ(answered.error(), c.expected) << c.arguments;
  }
}

TEST_F(DispatcherTest, ARawBytePayloadFailsOnTheFirstKeyAndSparesCommandsWithoutKeys) {
  // Builds a fresh payload for each call, because call moves its payload into the dispatcher.
  const auto bytes = [] { return CommandPayload(RawBytesPayload{1, 2, 3}); };
  auto skill = call("get_skill", bytes());
  ASSERT_EQ(skill->answers.size(), 1u);
  EXPECT_EQ(skill->answers.front().error(),
            "invalid args `skillId` for command `get_skill`: command get_skill expected a value "
            "for key skillId but the IPC call used a bytes payload");
  auto optional_first = call("platform_heartbeat", bytes());
  ASSERT_EQ(optional_first->answers.size(), 1u);
  EXPECT_EQ(optional_first->answers.front().error(),
            "invalid args `activeScope` for command `platform_heartbeat`: command "
            "platform_heartbeat expected a value for key activeScope but the IPC call used a bytes "
            "payload");
  // With no key to look up, the payload's kind does not matter and the command succeeds.
  auto keyless = call("get_legacy_import_contract", bytes());
  ASSERT_EQ(keyless->answers.size(), 1u);
  EXPECT_TRUE(keyless->answers.front().has_value());
}

TEST_F(DispatcherTest, CancelMarksTheRunningStreamOfTheTrimmedIdAndAnswersNull) {
  // The app's own shared registry, the object the command reaches too, so a mark made through the
  // dispatcher can be seen here. The stream has to be entered as running first.
  auto& registry = *qv::platform::find_shared<qv::ai::AiStreamCancelRegistry>(fixture_.app().state);
  qv::ai::enter_running_ai_stream(registry, "r-1");
  // The bytes E3 80 80 are U+3000, the ideographic space, in UTF-8, so trimming must cover Unicode
  // white space and not just blanks, tabs and newlines.
  const auto answered =
      answer("cancel_ai_stream", JsonValue{{"requestId", " \t r-1\xE3\x80\x80\n"}});
  ASSERT_TRUE(answered.has_value()) << answered.error();
  EXPECT_EQ(*answered, "null");
  EXPECT_TRUE(qv::ai::is_ai_stream_cancelled(registry, "r-1"));
  EXPECT_FALSE(qv::ai::is_ai_stream_cancelled(registry, " \t r-1"));

  // Three blanks trim to an empty id. The command still succeeds, and no mark is left under the
  // empty name.
  const auto blank = answer("cancel_ai_stream", JsonValue{{"requestId", "   "}});
  ASSERT_TRUE(blank.has_value());
  EXPECT_FALSE(qv::ai::is_ai_stream_cancelled(registry, ""));
  qv::ai::leave_running_ai_stream(registry, "r-1");
  // Leaving clears the mark along with the running entry, so the id no longer reads as cancelled.
  EXPECT_FALSE(qv::ai::is_ai_stream_cancelled(registry, "r-1"));
}

TEST_F(DispatcherTest, WithoutTheSharedRegistryTheStateArgumentFails) {
  // Shared objects are keyed by type. With the entry gone the command cannot get its registry, and
  // the failure is worded like a bad argument named state.
  fixture_.app().state.objects.erase(typeid(qv::ai::AiStreamCancelRegistry));
  const auto answered = answer("cancel_ai_stream", JsonValue{{"requestId", "r"}});
  ASSERT_FALSE(answered.has_value());
  EXPECT_EQ(answered.error(),
            "invalid args `state` for command `cancel_ai_stream`: the shared state "
            "AiStreamCancelRegistry is not installed");
}

TEST_F(DispatcherTest, TextArgumentsAreParsedBeforeTheCommandRuns) {
  std::optional<qv::Result<std::string>> answered;
  // The callback writes to a local by reference and the result is read with no wait, which relies
  // on get_document answering before invoke_handler returns.
  ASSERT_TRUE(qv::commands::invoke_handler(fixture_.app(), "get_document", R"({"documentId":5})",
                                           [&](qv::Result<std::string> a) { answered = a; }));
  ASSERT_TRUE(answered && !answered->has_value());
  EXPECT_EQ(answered->error(),
            "invalid args `documentId` for command `get_document`: invalid type: integer `5`, "
            "expected a string");

  // Cleared so that the previous answer cannot satisfy the next check if the callback is not
  // called.
  answered.reset();
  ASSERT_TRUE(qv::commands::invoke_handler(fixture_.app(), "get_bootstrap_context", "{}",
                                           [&](qv::Result<std::string> a) { answered = a; }));
  ASSERT_TRUE(answered && answered->has_value());
  EXPECT_TRUE(answered->value().starts_with(R"({"appName":"Quorvane","appVersion":)"));
  EXPECT_FALSE(qv::commands::invoke_handler(fixture_.app(), "get_documents", "{}",
                                            [&](qv::Result<std::string> a) { answered = a; }));
}

// A parsed value keeps only the later of two equal names, so the text is searched before any
// command runs: a record given a member twice is refused wherever it stands.
TEST_F(DispatcherTest, EveryCommandRefusesAMemberGivenTwice) {
  // The message names the top-level argument holding the repeat, however deep it lies: a second k
  // inside a list element is still reported under input. A repeat at the top level belongs to no
  // argument, so that text leaves the name out.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"input":{"model":"a","model":"b"}})", "invalid args `input` for command `{}`: duplicate field `model`"},
      {R"({"input":{"list":[{"k":1},{"k":2,"k":3}]}})", "invalid args `input` for command `{}`: duplicate field `k`"},
      {R"({"a":1,"a":2})", "invalid args for command `{}`: duplicate field `a`"},
  };
  for (const qv::commands::CommandRow& row : qv::commands::command_table()) {
    if (row.name == "restart_app") continue;
    for (const auto& [text, message] : cases) {
      std::optional<qv::Result<std::string>> answered;
      ASSERT_TRUE(qv::commands::invoke_handler(fixture_.app(), row.name, text,
                                               [&](qv::Result<std::string> a) { answered = a; }));
      // Has to come before the end of this pass: the callback refers to the local above, which a
      // late answer would outlive.
      fixture_.runtime().wait_until_idle();
      ASSERT_TRUE(answered && !answered->has_value()) << row.name << " " << text;
      std::string expected = message;
      // Puts the row's name in place of the two-character {} mark, which occurs once in each text.
      expected.replace(expected.find("{}"), 2, row.name);
      EXPECT_EQ(answered->error(), expected);
    }
  }
}

}  // namespace
