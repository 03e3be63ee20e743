// The engine's tool rounds through the dispatcher and the real relay submission, against the
// platform double and a stored resume: what each round offers and forces, when the interface
// hears that an edit is stored, and where a cancel during a tool round takes effect.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ai/stream_cancel_registry.h"
#include "app/shared_state_setup.h"
#include "doubles/chat_script.h"
#include "entitlement/platform_fixture.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::test {
namespace {

struct ToolRound : PlatformWorkspace {
  std::string document_id;
  std::string summary_id;

  void SetUp() override {
    PlatformWorkspace::SetUp();
    app::install_shared_state(app);
    const JsonValue created = call_ok(
        "import_document",
        parse_json_text(R"({"input":{"title":"CV","sections":[{"sectionType":"summary",)"
                        R"("title":"Summary","content":{"text":"I build reliable systems."}}]}})")
            .value());
    document_id = created["id"].get<std::string>();
    summary_id = created["sections"][0]["id"].get<std::string>();
  }

  // A patch of the summary, then a plain answer.
  void script_one_patch(const std::string& finish_reason = "tool_calls") {
    const JsonValue patch = {{"patches",
                              {{{"originalText", "reliable"},
                                {"replacementText", "dependable"},
                                {"sectionId", summary_id}}}}};
    platform.set_chat_script(
        {chat_script::reply_of({chat_script::tool_call("call-1", "replaceResumeText", patch),
                                chat_script::done(finish_reason)}),
         chat_script::reply_of({{{"delta", "ok"}}, chat_script::done("stop")})});
  }

  JsonValue start(const std::string& prompt, std::optional<std::string> document,
                  std::optional<int> max_tokens = std::nullopt) {
    JsonValue input = {{"provider", "p"}, {"prompt", prompt}, {"requestId", "req-tools"}};
    if (document) input["documentId"] = *document;
    if (max_tokens) input["maxTokens"] = *max_tokens;
    return call_ok("start_ai_prompt_stream", {{"input", input}});
  }

  std::vector<JsonValue> stream_events() {
    runtime.wait_until_idle();
    std::vector<JsonValue> payloads;
    for (const auto& [name, payload] : shell.events()) {
      payloads.push_back(parse_json_text(payload).value());
    }
    return payloads;
  }

  std::vector<JsonValue> chat_bodies() const {
    std::vector<JsonValue> bodies;
    for (const auto& request : platform.requests()) {
      if (request.path == "/v1/ai/chat") bodies.push_back(parse_json_text(request.body).value());
    }
    return bodies;
  }

  std::string stored_summary() {
    auto connection = open_database();
    auto text = storage::query_optional_text(
        connection.get(),
        "SELECT content_json FROM document_sections WHERE id = '" + summary_id + "'");
    return text && *text ? **text : "";
  }
};

TEST_F(ToolRound, ToolsGoWithTheDocumentAndOnlyAPolishRequestForcesTheFirstRound) {
  struct Case {
    const char* prompt;
    bool with_document;
    // The limit sent for an asked 1000, and the toolChoice of round 1 (round 2 never has one).
    int max_tokens;
    bool forced;
  };
  const Case cases[] = {
      {"请帮我润色一下简介", true, 4096, true},
      {"Should I apply to this job with my resume?", true, 4096, false},
      {"What does my summary say?", false, 1000, false},
  };
  for (const Case& c : cases) {
    shell.clear_events();
    platform.clear_log();
    if (c.with_document) {
      script_one_patch("STOP");
    } else {
      platform.set_chat_script(
          {chat_script::reply_of({{{"delta", "ok"}}, chat_script::done("stop")})});
    }
    start(c.prompt, c.with_document ? std::optional(document_id) : std::nullopt, 1000);
    EXPECT_EQ(stream_events().back()["kind"], "completed") << c.prompt;
    const std::vector<JsonValue> bodies = chat_bodies();
    ASSERT_EQ(bodies.size(), c.with_document ? 2u : 1u) << c.prompt;
    for (std::size_t round = 0; round < bodies.size(); ++round) {
      EXPECT_EQ(bodies[round]["maxTokens"], c.max_tokens) << c.prompt;
      EXPECT_EQ(bodies[round].contains("tools"), c.with_document) << c.prompt;
      EXPECT_EQ(bodies[round].contains("toolChoice"), c.forced && round == 0)
          << c.prompt << " round " << round + 1;
    }
    if (c.forced) {
      EXPECT_EQ(bodies[0]["toolChoice"], "replaceResumeText");
    }
  }
}

// The interface reloads the document when it hears "output-available"; had the event gone out
// before the save committed, the reload would bring back the old text and the editor's next
// save would undo the model's edit.
TEST_F(ToolRound, OutputAvailableGoesOutOnlyOnceTheEditIsStored) {
  script_one_patch();
  const std::string before = stored_summary();
  std::vector<std::pair<std::string, std::string>> seen;  // state, stored summary at the time
  shell.set_on_emit([&](const std::string&, const std::string& payload) {
    const JsonValue parsed = parse_json_text(payload).value();
    if (parsed["kind"] == "tool") {
      seen.emplace_back(parsed["toolCall"]["state"].get<std::string>(), stored_summary());
    }
  });
  start("polish my summary", document_id);
  EXPECT_EQ(stream_events().back()["kind"], "completed");
  shell.set_on_emit(nullptr);
  const std::string after = R"({"text":"I build dependable systems."})";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "input-streaming");
  EXPECT_EQ(seen[0].second, before);
  EXPECT_EQ(parse_json_text(seen[1].second).value(), parse_json_text(after).value());
  EXPECT_EQ(seen[1].first, "output-available");
}

// The answer is judged on all its rounds' text: a model that explains its edit before calling
// the tool and has nothing to add afterwards has answered, and the edit is kept.
TEST_F(ToolRound, TextBeforeTheToolCallsIsTheAnswerWhenTheLastRoundHasNone) {
  const JsonValue patch = {{"patches",
                            {{{"originalText", "reliable"},
                              {"replacementText", "dependable"},
                              {"sectionId", summary_id}}}}};
  platform.set_chat_script(
      {chat_script::reply_of({{{"delta", "I made it sound steadier. "}},
                              chat_script::tool_call("call-1", "replaceResumeText", patch),
                              chat_script::done("tool_calls")}),
       chat_script::reply_of({{{"delta", " "}}, chat_script::done("stop")})});
  start("polish my summary", document_id);
  const std::vector<JsonValue> events = stream_events();
  EXPECT_EQ(events.back()["kind"], "completed");
  EXPECT_EQ(events.back()["accumulatedText"], "I made it sound steadier.  ");
  EXPECT_EQ(chat_bodies().size(), 2u);
}

TEST_F(ToolRound, ACancelDuringAToolRoundEndsTheStreamBeforeItsNextRelayCall) {
  script_one_patch();
  shell.set_on_emit([&](const std::string&, const std::string& payload) {
    if (payload.find(R"("state":"input-streaming")") != std::string::npos) {
      ai::cancel_running_ai_stream(*platform::find_shared<ai::AiStreamCancelRegistry>(app.state),
                                   "req-tools");
    }
  });
  start("polish my summary", document_id);
  const std::vector<JsonValue> events = stream_events();
  shell.set_on_emit(nullptr);
  EXPECT_EQ(chat_bodies().size(), 1u);
  // The call under way still runs to its end and is reported; then the stream stops.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 2]["toolCall"]["state"], "output-available");
  EXPECT_EQ(events.back()["kind"], "error");
  EXPECT_EQ(events.back()["errorMessage"], "cancelled-by-user");
  EXPECT_NE(stored_summary().find("dependable"), std::string::npos);
}

// The model works with placeholders; a failure worded from the restored arguments must reach
// it with its placeholders again, never with the values behind them.
TEST_F(ToolRound, AToolFailureGoesBackToTheModelMasked) {
  platform.set_chat_script(
      {chat_script::reply_of(
           {chat_script::tool_call(
                "call-1", "updateSection",
                {{"content", {{"text", "x"}}}, {"sectionId", "[[PII:email:2]] [[PII:phone:1]]"}}),
            chat_script::done("tool_calls")}),
       chat_script::reply_of({{{"delta", "ok"}}, chat_script::done("stop")})});
  start("电话 13812345678 邮箱 zhang.wei@example.com", document_id);
  const std::vector<JsonValue> events = stream_events();
  ASSERT_EQ(events.back()["kind"], "completed");
  ASSERT_EQ(events[2]["toolCall"]["state"], "output-error");
  EXPECT_EQ(events[2]["toolCall"]["errorText"],
            "section not found: zhang.wei@example.com 13812345678");
  const std::vector<JsonValue> bodies = chat_bodies();
  ASSERT_EQ(bodies.size(), 2u);
  const JsonValue& reply = bodies[1]["messages"].back();
  EXPECT_EQ(reply["role"], "tool");
  EXPECT_EQ(parse_json_text(reply["content"].get<std::string>()).value(),
            JsonValue({{"error", "section not found: [[PII:email:2]] [[PII:phone:1]]"},
                       {"success", false}}));
  const std::string sent = write_compact_json(bodies[1]);
  EXPECT_EQ(sent.find("zhang.wei@example.com"), std::string::npos);
  EXPECT_EQ(sent.find("13812345678"), std::string::npos);
}

// A relay may cut the text anywhere between two events: inside a character's bytes or between
// the two halves of an escaped character. The pieces are joined before they are read, so the
// stored text is exactly what the model sent, and bytes that never make text change nothing.
TEST_F(ToolRound, TextCutBetweenEventsIsJoinedBeforeItIsStoredOrShown) {
  const std::string word = "清华大学";
  const std::string arguments = write_compact_json(
      JsonValue{{"content", {{"text", "I studied at " + word}}}, {"sectionId", summary_id}});
  // The arguments as they stand inside a payload's string, without its quotes.
  const std::string literal = write_compact_json(JsonValue(arguments));
  const std::string escaped = literal.substr(1, literal.size() - 2);
  const std::size_t word_at = escaped.find(word);
  ASSERT_NE(word_at, std::string::npos);
  const auto piece = [](const std::string& arguments_text) {
    return PlatformDouble::sse_event(R"({"toolCall":{"arguments":")" + arguments_text +
                                     R"(","id":"call-1","index":0,"name":"updateSection"}})");
  };
  const auto script = [&](const std::string& first, const std::string& second) {
    PlatformDouble::ChatReply call;
    call.write(piece(first))
        .write(piece(second))
        .write(chat_script::event(chat_script::done("tool_calls")));
    platform.set_chat_script(
        {call, chat_script::reply_of({{{"delta", "ok"}}, chat_script::done("stop")})});
  };
  for (std::size_t cut = 0; cut <= word.size(); ++cut) {
    shell.clear_events();
    script(escaped.substr(0, word_at + cut), escaped.substr(word_at + cut));
    start("update my summary", document_id);
    EXPECT_EQ(stream_events().back()["kind"], "completed") << "cut " << cut;
    EXPECT_EQ(parse_json_text(stored_summary()).value()["text"], "I studied at " + word)
        << "cut " << cut;
  }

  // An emoji escaped in two halves, in a delta and in the arguments.
  shell.clear_events();
  PlatformDouble::ChatReply halves;
  const std::string half_arguments = R"({\"content\":{\"text\":\"go \ud83d)";
  halves.write(PlatformDouble::sse_event(R"({"delta":"Rocket \ud83d"})"))
      .write(PlatformDouble::sse_event(R"({"delta":"\ude80!"})"))
      .write(piece(half_arguments))
      .write(piece(R"(\ude80\"},\"sectionId\":\")" + summary_id + R"(\"})"))
      .write(chat_script::event(chat_script::done("tool_calls")));
  platform.set_chat_script(
      {halves, chat_script::reply_of({{{"delta", " done"}}, chat_script::done("stop")})});
  start("update my summary", document_id);
  const std::vector<JsonValue> events = stream_events();
  EXPECT_EQ(events.back()["accumulatedText"], "Rocket \U0001F680! done");
  EXPECT_EQ(parse_json_text(stored_summary()).value()["text"], "go \U0001F680");

  // Bytes that no piece completes: the call fails and the stored row keeps every byte.
  shell.clear_events();
  const std::string before = stored_summary();
  script(escaped.substr(0, word_at + 1), "\xFF" + escaped.substr(word_at + 3));
  start("update my summary", document_id);
  EXPECT_EQ(stream_events().back()["errorMessage"],
            "failed to parse tool arguments for updateSection: the arguments are not valid UTF-8 "
            "text");
  EXPECT_EQ(stored_summary(), before);
}

// An edit is stored the moment its call runs; a stream that fails afterwards must say so, or
// the user takes the failure for an untouched resume.
TEST_F(ToolRound, AFailureAfterAStoredEditNamesTheChangedSection) {
  struct Case {
    const char* name;
    // Each case edits the text the case before left.
    const char* original;
    const char* replacement;
    PlatformDouble::ChatReply last_round;
    const char* message;
  };
  const Case cases[] = {
      {"error event", "reliable", "dependable",
       chat_script::reply_of({{{"error", {{"message", "quota exceeded"}}}}}),
       "quota exceeded（简历已修改：Summary）"},
      {"no text at all", "dependable", "steady", chat_script::reply_of({chat_script::done("stop")}),
       "模型未返回正文，请重试或切换模型。（简历已修改：Summary）"},
  };
  for (const Case& c : cases) {
    shell.clear_events();
    const JsonValue patch = {{"patches",
                              {{{"originalText", c.original},
                                {"replacementText", c.replacement},
                                {"sectionId", summary_id}}}}};
    platform.set_chat_script(
        {chat_script::reply_of({chat_script::tool_call("call-1", "replaceResumeText", patch),
                                chat_script::done("tool_calls")}),
         c.last_round});
    start("polish my summary", document_id);
    const std::vector<JsonValue> events = stream_events();
    EXPECT_EQ(events.back()["kind"], "error") << c.name;
    EXPECT_EQ(events.back()["errorMessage"], c.message) << c.name;
    EXPECT_NE(stored_summary().find(c.replacement), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace qv::test
