// A stream that edits a stored resume, as qv-invoke runs it against the platform double: the
// model's tool calls arrive in pieces, run against the document, go back to the model as tool
// messages, and the stream ends when the model answers with text or keeps calling tools for too
// long. Device keys live in a gnome-keyring of the test's own session.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "doubles/platform_double.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "test_support/keyring_session.h"
#include "test_support/resume_tool_list.h"
#include "test_support/scoped_data_home.h"
#include "test_support/json_text.h"

namespace qv::test {
namespace {

using qv::test::json;

std::string event(const JsonValue& payload) {
  return PlatformDouble::sse_event(write_compact_json(payload));
}

std::string delta(const std::string& text) { return event(JsonValue{{"delta", text}}); }

// One piece of a tool call; id, name and arguments only when given.
std::string tool_piece(int index, const std::string& id, const std::string& name,
                       const std::string& arguments) {
  JsonValue call = {{"index", index}};
  if (!id.empty()) call["id"] = id;
  if (!name.empty()) call["name"] = name;
  if (!arguments.empty()) call["arguments"] = arguments;
  return event(JsonValue{{"toolCall", call}});
}

std::string done(const std::string& reason) {
  return event(JsonValue{{"done", true}, {"finishReason", reason}});
}

PlatformDouble::ChatReply reply_of(const std::vector<std::string>& blocks) {
  PlatformDouble::ChatReply reply;
  for (const std::string& block : blocks) reply.write(block);
  return reply;
}

JsonValue invoke(const std::string& command, const std::string& arguments) {
  const ProcessOutcome outcome = run_shell(qv_invoke(command, arguments));
  EXPECT_EQ(outcome.status, 0) << command << ": " << outcome.output;
  return outcome.status == 0 ? json(outcome.output) : JsonValue();
}

struct ToolStreamInvoke : testing::Test {
  ScopedDataHome home;
  PlatformDouble platform;
  std::string document_id;
  // Section ids by type.
  std::string summary_id, work_id, skills_id;
  JsonValue skills_section;

  void SetUp() override {
    if (!in_keyring_session()) return;
    invoke("platform_settings_update", R"({"input":{"baseUrl":")" + platform.base_url() + "\"}}");
    const JsonValue created = invoke("import_document", R"({"input":{"title":"CV","sections":[
        {"sectionType":"summary","title":"Summary","content":{"text":"I build reliable systems."}},
        {"sectionType":"work_experience","title":"Work","content":{"items":[
          {"description":"Led team","highlights":["Led migration"]}],"layout":"list"}},
        {"sectionType":"skills","title":"Skills","content":{"items":["C++","SQL"]}}]}})");
    document_id = created["id"].get<std::string>();
    for (const JsonValue& section : created["sections"]) {
      const std::string type = section["sectionType"].get<std::string>();
      (type == "summary" ? summary_id : type == "skills" ? skills_id : work_id) =
          section["id"].get<std::string>();
      if (type == "skills") skills_section = section;
    }
  }

  // The stream's events, in order, after qv-invoke waited for its end.
  std::vector<JsonValue> run_stream(const std::string& prompt) {
    const auto events_file = home.folder() / "ev.jsonl";
    const JsonValue input = {
        {"input", {{"provider", "p"}, {"prompt", prompt}, {"documentId", document_id}}}};
    const ProcessOutcome outcome = run_shell("QV_EVENTS=" + events_file.string() + " " +
                                             qv_invoke("start_ai_prompt_stream", input.dump()));
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    std::vector<JsonValue> events;
    const std::string written = read_file(events_file);
    for (std::size_t at = 0; at < written.size();) {
      const std::size_t end = written.find('\n', at);
      events.push_back(json(written.substr(at, end - at))["payload"]);
      at = end + 1;
    }
    return events;
  }

  std::vector<std::string> chat_bodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : platform.requests()) {
      if (request.path == "/v1/ai/chat") bodies.push_back(request.body);
    }
    return bodies;
  }

  // The stored sections by id.
  std::map<std::string, JsonValue> stored_sections() {
    const JsonValue document =
        invoke("get_document", JsonValue{{"documentId", document_id}}.dump());
    std::map<std::string, JsonValue> sections;
    for (const JsonValue& section : document["sections"]) {
      sections[section["id"].get<std::string>()] = section;
    }
    return sections;
  }
};

// "kind" of each event, and "state" for the tool events.
std::vector<std::string> kinds(const std::vector<JsonValue>& events) {
  std::vector<std::string> seen;
  for (const JsonValue& e : events) {
    std::string kind = e["kind"].get<std::string>();
    if (kind == "tool") {
      kind += ":" + e["toolCall"]["toolCallId"].get<std::string>() + ":" +
              e["toolCall"]["state"].get<std::string>();
    }
    seen.push_back(kind);
  }
  return seen;
}

TEST_F(ToolStreamInvoke, CallsInPiecesEditTheResumeAndTheirResultsGoBackToTheModel) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  // The prompt's phone number reaches the model as a placeholder, which the model writes into
  // its patch; the resume must get the number, the model only ever the placeholder.
  const std::string replace_arguments =
      R"({"patches":[{"sectionId":")" + summary_id +
      R"x(","originalText":" reliable systems ",)x"
      R"x("replacementText":"dependable systems (call [[PII:phone:1]])"}]})x";
  const std::string update_arguments =
      R"({"sectionId":")" + work_id +
      R"(","title":" Experience ","content":{"items":[)"
      R"({"description":"Led a team of five","highlights":[]}]}})";
  platform.set_chat_script({
      // Text, and two calls interleaved: the first in three pieces, the second in one.
      reply_of({delta("好的，"),
                tool_piece(0, "call-a", "replaceResumeText", replace_arguments.substr(0, 20)),
                tool_piece(1, "call-b", "updateSection", update_arguments),
                tool_piece(0, "", "", replace_arguments.substr(20, 40)), delta("我来修改。"),
                tool_piece(0, "", "", replace_arguments.substr(60)), done("tool_calls")}),
      reply_of({tool_piece(0, "call-c", "updateSection",
                           R"({"sectionId":")" + skills_id + R"(","content":"C++, SQL"})"),
                done("tool_use")}),
      reply_of({delta("已完成。"), done("stop")}),
  });

  const std::vector<JsonValue> events = run_stream("请润色我的简介，我的电话是 13812345678");
  const std::vector<std::string> expected_kinds = {
      "started",
      "delta",
      "delta",
      "tool:call-a:input-streaming",
      "tool:call-a:output-available",
      "tool:call-b:input-streaming",
      "tool:call-b:output-available",
      "tool:call-c:input-streaming",
      "tool:call-c:output-error",
      "delta",
      "completed",
  };
  ASSERT_EQ(kinds(events), expected_kinds);
  EXPECT_EQ(events.back()["accumulatedText"], "好的，我来修改。已完成。");
  EXPECT_EQ(events.back()["chunkIndex"], 3);
  const JsonValue& replace_input = events[3]["toolCall"]["input"];
  EXPECT_EQ(replace_input["patches"][0]["replacementText"],
            "dependable systems (call 13812345678)");
  EXPECT_EQ(events[4]["toolCall"]["input"], replace_input);
  EXPECT_EQ(events[4]["toolCall"]["output"]["appliedCount"], 1);
  EXPECT_EQ(events[8]["toolCall"]["errorText"], "updateSection.content must be a JSON object");
  EXPECT_TRUE(events[8]["toolCall"]["output"].is_null());

  // Every round offers the same tools, byte for byte; only the first is made to patch text.
  const std::vector<std::string> bodies = chat_bodies();
  ASSERT_EQ(bodies.size(), 3u);
  for (std::size_t round = 0; round < bodies.size(); ++round) {
    EXPECT_TRUE(bodies[round].ends_with(",\"tools\":" + expected_resume_tool_list() + "}"))
        << "round " << round + 1;
    EXPECT_EQ(json(bodies[round]).contains("toolChoice"), round == 0) << "round " << round + 1;
    EXPECT_FALSE(json(bodies[round]).contains("maxTokens"));
  }
  EXPECT_EQ(json(bodies[0])["toolChoice"], "replaceResumeText");

  // The second request: the first one's messages, the assistant turn echoing both calls, and one
  // tool message per call in call order, its result masked again.
  const JsonValue first = json(bodies[0])["messages"];
  const JsonValue second = json(bodies[1])["messages"];
  ASSERT_EQ(second.size(), first.size() + 3) << second.dump();
  EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin()));
  EXPECT_EQ(second[first.size()], json(R"({"content":"好的，我来修改。","role":"assistant",)"
                                       R"("tool_calls":[
      {"function":{"arguments":)" + quote_json_string(write_compact_json(json(replace_arguments))) +
      R"(,"name":"replaceResumeText"},"id":"call-a","type":"function"},
      {"function":{"arguments":)" + quote_json_string(write_compact_json(json(update_arguments))) +
      R"(,"name":"updateSection"},"id":"call-b","type":"function"}]})"));
  const JsonValue& replaced = second[first.size() + 1];
  EXPECT_EQ(replaced["role"], "tool");
  EXPECT_EQ(replaced["tool_call_id"], "call-a");
  EXPECT_EQ(json(replaced["content"].get<std::string>()),
            json(R"({"appliedCount":1,"documentId":")" + document_id + R"x(","patches":[
                {"originalText":"reliable systems","reason":null,
                 "replacementText":"dependable systems (call [[PII:phone:1]])",
                 "sectionId":")x" + summary_id + R"(","sectionType":"summary","title":"Summary"}],
                "skippedCount":0,"success":true})"));
  const JsonValue& updated = second[first.size() + 2];
  EXPECT_EQ(updated["tool_call_id"], "call-b");
  EXPECT_EQ(json(updated["content"].get<std::string>()),
            json(R"({"documentId":")" + document_id + R"(","sectionId":")" + work_id +
                 R"(","sectionType":"work_experience","success":true,"title":"Experience"})"));
  // The failing call is answered, not fatal: the third request carries its failure.
  const JsonValue third = json(bodies[2])["messages"];
  ASSERT_EQ(third.size(), second.size() + 2);
  // A round without text echoes its calls with a null content.
  EXPECT_TRUE(third[second.size()]["content"].is_null());
  EXPECT_EQ(third[second.size()]["tool_calls"][0]["id"], "call-c");
  EXPECT_EQ(third[second.size() + 1],
            json(R"({"content":"{\"error\":\"updateSection.content must be a JSON object\",)"
                 R"(\"success\":false}",)"
                 R"("role":"tool","tool_call_id":"call-c"})"));

  // The edits landed where they were aimed, and nowhere else.
  std::map<std::string, JsonValue> stored = stored_sections();
  EXPECT_EQ(json(stored[summary_id]["contentJson"].get<std::string>()),
            json(R"({"text":"I build dependable systems (call 13812345678)."})"));
  EXPECT_EQ(json(stored[work_id]["contentJson"].get<std::string>()),
            json(R"({"items":[{"description":"Led a team of five","highlights":[]}],)"
                 R"("layout":"list"})"));
  EXPECT_EQ(stored[work_id]["title"], "Experience");
  // Untouched: its stored bytes and times as imported.
  EXPECT_EQ(stored[skills_id], skills_section);
}

TEST_F(ToolStreamInvoke, AModelThatKeepsCallingToolsIsStoppedAfterSixRounds) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  std::vector<PlatformDouble::ChatReply> script;
  for (int answer = 1; answer <= 7; ++answer) {
    const std::string company = "R" + std::to_string(answer);
    script.push_back(reply_of({tool_piece(0, "call-" + std::to_string(answer),
                                          "updateResumeMetadata",
                                          R"({"targetCompany":")" + company + "\"}"),
                               done("tool_calls")}));
  }
  // Offered, and never to be asked for.
  script.push_back(reply_of({delta("done"), done("stop")}));
  platform.set_chat_script(std::move(script));

  const std::vector<JsonValue> events = run_stream("update my target company");
  EXPECT_EQ(chat_bodies().size(), 7u);
  std::vector<std::string> expected_kinds = {"started"};
  for (int round = 1; round <= 6; ++round) {
    const std::string call = "tool:call-" + std::to_string(round);
    expected_kinds.push_back(call + ":input-streaming");
    expected_kinds.push_back(call + ":output-available");
  }
  expected_kinds.push_back("error");
  ASSERT_EQ(kinds(events), expected_kinds);
  // The six rounds stored their edits, and the failure says so.
  EXPECT_EQ(events.back()["errorMessage"],
            "resume tool execution exceeded the desktop safety limit of 6 rounds"
            "（简历已修改：简历基本信息）");
  // The seventh answer's call did not run.
  const JsonValue document = invoke("get_document", JsonValue{{"documentId", document_id}}.dump());
  EXPECT_EQ(document["targetCompany"], "R6");
}

}  // namespace
}  // namespace qv::test
