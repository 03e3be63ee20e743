/*
 * Starts the prompt, jobs and Markdown streams by calling their begin functions directly, with a
 * scripted relay in place of the real one. A begin function answers at once with a start record,
 * and the stream then runs as a task whose events reach the fixture's shell. Cancels go through
 * the command dispatcher instead, and meet the streams in the registry that both sides share.
 * Checks on events and requests therefore wait for the runtime to go idle first, and the registry
 * must hold no marks once a stream has ended.
 */
#include "ai/ai_stream_tasks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ai/markdown_resume_stream.h"
#include "ai/stream_cancel_registry.h"
#include "commands/dispatcher.h"
#include "support/json_reader.h"
#include "test_support/app_fixture.h"
#include "test_support/json_text.h"
#include "test_support/scoped_data_home.h"
#include "test_support/scripted_relay.h"
#include "workspace/settings_store.h"

namespace {

using qv::JsonValue;
using qv::test::RelayScript;
using qv::test::ScriptedRelay;
using qv::test::sse;

using qv::test::json;

// A whole answer in one chunk: it carries text and the done mark together, so a stream fed only
// this yields three events, started, delta and completed.
const std::string kDone = sse(R"({"delta":"{\"ok\":true}","done":true,"finishReason":"stop"})");

struct StreamTasks : testing::Test {
  qv::test::AppFixture fixture;
  // Refers to the registry held in the app's own state, not a copy, so a cancel sent by command
  // reaches streams begun directly with it. It is initialised from the fixture, which must stay
  // declared above it.
  qv::ai::AiStreamCancelRegistry& registry =
      *qv::platform::find_shared<qv::ai::AiStreamCancelRegistry>(fixture.app().state);

  std::filesystem::path root() const { return qv::test::FixtureHome(fixture).workspace_root(); }

  // Waits until the tasks are finished, then returns all events since the last clear_events. Some
  // tests call it only for the wait.
  std::vector<JsonValue> events() {
    fixture.runtime().wait_until_idle();
    std::vector<JsonValue> payloads;
    for (const auto& [name, payload] : fixture.shell().events()) payloads.push_back(json(payload));
    return payloads;
  }

  // Loads, changes and saves the settings, so the other fields keep their values. A failed ASSERT
  // here leaves only this helper; the calling test carries on.
  void set_platform_model(const std::string& model) {
    auto settings = qv::workspace::load_workspace_settings(root());
    ASSERT_TRUE(settings) << settings.error();
    settings->platform.model = model;
    ASSERT_TRUE(qv::workspace::save_workspace_settings(root(), *settings));
  }

  // Expects the handler to answer before invoke_handler returns, as the callback writes to a local
  // variable. A command that answers later shows up as the "no answer" failure.
  qv::Result<std::string> dispatch(const std::string& command, const JsonValue& arguments) {
    std::optional<qv::Result<std::string>> answer;
    EXPECT_TRUE(qv::commands::invoke_handler(fixture.app(), command, arguments.dump(),
                                             [&](qv::Result<std::string> a) { answer = a; }));
    return answer.value_or(qv::failure("no answer"));
  }

  // Covers both sets, the cancelled ids and the running ids, under the lock that guards them.
  bool no_marks_left() {
    std::lock_guard lock(registry.mutex);
    return registry.cancelled_request_ids.empty() && registry.running_request_ids.empty();
  }
};

qv::ai::StartAiPromptStreamInput prompt_input(std::string prompt) {
  qv::ai::StartAiPromptStreamInput input;
  input.provider = "ignored";
  input.prompt = std::move(prompt);
  return input;
}

TEST_F(StreamTasks, APromptStreamAnswersAtOnceAndRunsInATask) {
  set_platform_model("  m-7 ");
  ScriptedRelay relay(RelayScript{.chunks = {kDone}});
  auto input = prompt_input("  translate me ");
  input.request_id = " padded ";
  input.model = "ignored-model";
  // Above the ceiling on purpose: the request below carries 32,000.
  input.max_tokens = 50'000;
  const auto start = qv::ai::begin_ai_prompt_stream(fixture.app(), root(), registry, input,
                                                    relay.access());
  ASSERT_TRUE(start) << start.error();
  // The id is kept with its padding, because the interface matches events by the exact id it sent,
  // whereas the prompt and the model setting are trimmed.
  EXPECT_EQ(start->request_id, " padded ");
  EXPECT_EQ(start->model, "m-7");
  const JsonValue reply = json(qv::write_compact_json(*start));
  EXPECT_EQ(reply.dump(), JsonValue({{"requestId", " padded "},
                                     {"provider", "vendrasi"},
                                     {"model", "m-7"},
                                     {"eventName", "desktop://ai-stream"},
                                     {"startedAtEpochMs", start->started_at_epoch_ms}})
                              .dump());

  const auto stream = events();
  ASSERT_EQ(stream.size(), 3u);
  for (const JsonValue& event : stream) {
    EXPECT_EQ(event["requestId"], " padded ");
    // Events name the relay even though the start record and the request name "m-7".
    EXPECT_EQ(event["model"], "vendrasi");
    EXPECT_EQ(event["startedAtEpochMs"], start->started_at_epoch_ms);
  }
  const auto request = relay.requests().at(0);
  EXPECT_EQ(request.model, "m-7");
  EXPECT_EQ(request.max_tokens, 32'000u);
  EXPECT_EQ(request.messages.back()["content"], "translate me");
  EXPECT_TRUE(no_marks_left());

  // Without a setting (and with a blank id) the reply names the relay and a fresh id.
  set_platform_model("   ");
  // This input has no request id at all, and the blank setting counts as none.
  auto fresh = qv::ai::begin_ai_prompt_stream(fixture.app(), root(), registry,
                                              prompt_input("x"), relay.access());
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->model, "vendrasi");
  EXPECT_EQ(fresh->request_id.size(), 36u);
  // Called for its wait alone: the second request is sent from the task, so reading it earlier
  // could find only one.
  events();
  // The request leaves the model unset; the "vendrasi" in the start record is a label for the
  // reply and is not sent as a model.
  EXPECT_FALSE(relay.requests().at(1).model);
}

TEST_F(StreamTasks, ABlankPromptIsRefusedBeforeAnything) {
  ScriptedRelay relay(RelayScript{.chunks = {kDone}});
  // The ideographic space U+3000 counts as blank too, not just ASCII whitespace.
  const auto refused = qv::ai::begin_ai_prompt_stream(fixture.app(), root(), registry,
                                                      prompt_input(" \t\n\u3000"), relay.access());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "prompt is required for native streaming");

  qv::ai::StartJobsJsonStreamInput jobs{.system = "s", .prompt = "  \n"};
  const auto jobs_refused = qv::ai::begin_jobs_json_stream(fixture.app(), registry, jobs,
                                                           relay.access());
  ASSERT_FALSE(jobs_refused);
  EXPECT_EQ(jobs_refused.error(), "prompt is required for native streaming");
  // A refusal comes before any side effect: no started event, no relay request and no running mark
  // that nothing would remove.
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(relay.requests().empty());
  EXPECT_TRUE(no_marks_left());
}

TEST_F(StreamTasks, AJobsStreamClampsItsLimitAndKeepsOnlyJobsScopes) {
  // Values are clamped to 512 through 16,000, and only a missing one takes the default of 4,096.
  // Zero is a given value, so it becomes 512 and not the default.
  const std::pair<std::optional<std::uint32_t>, std::uint32_t> limits[] = {
      {0, 512}, {100, 512}, {512, 512}, {513, 513}, {20'000, 16'000}, {std::nullopt, 4'096}};
  for (const auto& [asked, sent] : limits) {
    EXPECT_EQ(qv::ai::jobs_max_tokens(asked), sent) << asked.value_or(0);
  }
  // The test is a case-sensitive "jobs." prefix on the untrimmed text: "jobs." alone passes, while
  // a leading space or capitals fall back to "jobs.parse".
  const std::pair<std::optional<std::string>, std::string> scopes[] = {
      {"jobs.match", "jobs.match"}, {"jobs.tailor", "jobs.tailor"}, {"jobs.", "jobs."},
      {" jobs.match", "jobs.parse"}, {"JOBS.MATCH", "jobs.parse"},  {"ai.chat", "jobs.parse"},
      {std::nullopt, "jobs.parse"}};
  for (const auto& [given, used] : scopes) {
    EXPECT_EQ(qv::ai::jobs_stream_scope(given), used) << given.value_or("none");
  }

  set_platform_model("m-7");
  ScriptedRelay relay(RelayScript{.chunks = {kDone}});
  const qv::ai::StartJobsJsonStreamInput input{
      .system = "sys", .prompt = " raw prompt ", .max_tokens = 100, .request_id = "j-1",
      .scope = "jobs.match"};
  const auto start = qv::ai::begin_jobs_json_stream(fixture.app(), registry, input,
                                                    relay.access());
  ASSERT_TRUE(start) << start.error();
  // Unlike the prompt stream, the start record names the relay even with a model set; the request
  // below still carries "m-7".
  EXPECT_EQ(start->model, "vendrasi");
  const auto stream = events();
  ASSERT_EQ(stream.back()["kind"], "completed");
  const auto request = relay.requests().at(0);
  EXPECT_EQ(request.scope, "jobs.match");
  EXPECT_EQ(request.max_tokens, 512u);
  EXPECT_EQ(request.model, "m-7");
  // The jobs prompt is sent with its spaces, although a prompt of nothing but whitespace is
  // refused.
  EXPECT_EQ(JsonValue(request.messages),
            json(R"([{"content":"sys","role":"system"},{"content":" raw prompt ","role":"user"}])"));
}

// The three kinds of stream stop at a cancel sent through the command, padded or not, and
// leave no mark behind.
TEST_F(StreamTasks, ACancelMidStreamGivesOneErrorEventForEveryKindOfStream) {
  const std::string content(60, 'r');
  // Kind, the stream's id, the id the cancel names (padded or not).
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"prompt", "p-1", "p-1"},      {"prompt", " p-2 ", " p-2 "}, {"prompt", "p-3", " p-3\t"},
      {"jobs", " j-1 ", " j-1 "},    {"jobs", "j-2", " j-2 "},
      {"markdown", " m-1 ", " m-1 "}, {"markdown", "m-2", "m-2 "}};
  for (const auto& [kind, id, cancel_id] : cases) {
    // One delta and then silence keeps the stream open, so nothing but the cancel should end it.
    // The relay lives for one case, and events() lets the stream finish before it goes away.
    ScriptedRelay relay(RelayScript{.chunks = {sse(R"({"delta":"{"})")},
                                    .silent_after_chunks = true});
    qv::Result<qv::ai::AiStreamStart> start = qv::failure("not started");
    // The kind is a C string, so it is wrapped to compare the characters and not the pointers.
    if (std::string_view(kind) == "prompt") {
      auto input = prompt_input("go");
      input.request_id = id;
      start = qv::ai::begin_ai_prompt_stream(fixture.app(), root(), registry, input,
                                             relay.access());
    } else if (std::string_view(kind) == "jobs") {
      start = qv::ai::begin_jobs_json_stream(
          fixture.app(), registry, {.system = "s", .prompt = "p", .request_id = id},
          relay.access());
    } else {
      start = qv::ai::begin_markdown_resume_stream(
          fixture.app(), registry, {.content = content, .request_id = id}, relay.access());
    }
    ASSERT_TRUE(start) << start.error();
    // Makes sure the chunk has gone out before the cancel, so that the cancel arrives in the
    // middle of the stream and not before it.
    relay.wait_until_silent();
    const auto cancelled = dispatch("cancel_ai_stream", {{"requestId", cancel_id}});
    ASSERT_TRUE(cancelled);
    // The command has no result to give, which the dispatcher answers as JSON null.
    EXPECT_EQ(*cancelled, "null");

    std::vector<JsonValue> errors;
    for (const JsonValue& event : events()) {
      // Events keep the stream's own id, not the one in the cancel: "p-3" stopped by " p-3\t"
      // still reports "p-3".
      EXPECT_EQ(event["requestId"], id);
      if (event["kind"] == "error") errors.push_back(event);
      EXPECT_NE(event["kind"], "completed") << kind;
    }
    ASSERT_EQ(errors.size(), 1u) << kind << " '" << id << "'";
    EXPECT_EQ(errors[0]["errorMessage"], "cancelled-by-user");
    EXPECT_TRUE(errors[0]["finishedAtEpochMs"].is_number());
    EXPECT_TRUE(no_marks_left()) << kind;
    // Events gather in the shell, so the next case would otherwise count this error as its own.
    fixture.shell().clear_events();
  }
}

TEST_F(StreamTasks, ACancelForNoRunningStreamLeavesNoMark) {
  // The cancel succeeds although no stream has this id; it is simply not remembered.
  ASSERT_TRUE(dispatch("cancel_ai_stream", {{"requestId", " later "}}));
  EXPECT_TRUE(no_marks_left());
  // So a stream that later takes that id runs to its end.
  ScriptedRelay relay(RelayScript{.chunks = {kDone}});
  auto input = prompt_input("go");
  // Equals the cancelled " later " once trimmed, so a mark left behind would stop this stream and
  // the last event would not be "completed".
  input.request_id = "later";
  ASSERT_TRUE(qv::ai::begin_ai_prompt_stream(fixture.app(), root(), registry, input,
                                             relay.access()));
  EXPECT_EQ(events().back()["kind"], "completed");
}

}  // namespace
