// The streamed resume parse as the interface starts it: qv-invoke against the platform double,
// the device keys in a keyring of the test's own, the events read back from QV_EVENTS.
#include <gtest/gtest.h>

#include "doubles/platform_double.h"
#include "storage/documents/markdown_resume_prompt.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "support/unicode_trim.h"
#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

// Each line, the last one included, has to end in a newline, since the next start is computed as
// end + 1.
std::vector<JsonValue> json_lines(const std::string& text) {
  std::vector<JsonValue> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(parse_json_text(text.substr(at, end - at)).value());
    at = end + 1;
  }
  return lines;
}

TEST(MarkdownStreamInvoke, LengthRequestIdAndScopeReachTheRelayAsGiven) {
  // Outside a keyring session the test starts itself again inside one and returns, so the body
  // below runs in the inner run.
  if (!in_keyring_session()) {
    run_current_test_in_keyring_session();
    return;
  }
  ScopedDataHome home;
  PlatformDouble platform;
  platform.set_chat_reply(PlatformDouble::chat_answer({R"({"delta":"{\"summary\":\"后端\"}"})"}));
  // The address is stored through a command of its own, so it must succeed before any parse is
  // started; otherwise the parse would not reach the double.
  ASSERT_EQ(run_shell(qv_invoke("platform_settings_update",
                                R"({"input":{"baseUrl":")" + platform.base_url() + R"("}})"))
                .status,
            0);

  std::string chinese;
  // Each character takes three bytes in UTF-8, so 17 of them make 51. The minimum of 50 is counted
  // in bytes; 17 characters would be refused otherwise.
  for (int i = 0; i < 17; ++i) chinese += "简";  // 51 bytes
  // The first content has exactly 50 bytes once trimmed, the shortest that passes. The source kind
  // is compared as given: "pdf" selects the PDF scope, while "PDF" and " pdf" fall to the Markdown
  // scope.
  const struct {
    std::string content;
    std::string request_id;
    std::string source_kind;
    std::string scope;
  } cases[] = {
      {"\n " + std::string(50, 'x') + " \n", " r 1 ", "pdf", "ai.resume.import_pdf"},
      {chinese, "r2", "PDF", "ai.resume.import_md"},
      {chinese, "r3", " pdf", "ai.resume.import_md"},
  };
  for (const auto& c : cases) {
    // Clearing the log and removing the events file makes the counts below belong to this case
    // alone.
    platform.clear_log();
    const auto events_file = home.folder() / "ev.jsonl";
    std::filesystem::remove(events_file);
    const JsonValue input{{"input",
                           {{"content", c.content}, {"requestId", c.request_id}, {"sourceKind", c.source_kind}}}};
    // The variable is set in front of the command, so it holds for this one process.
    const ProcessOutcome started = run_shell("QV_EVENTS=" + events_file.string() + " " +
                                             qv_invoke("parse_markdown_resume_stream", write_compact_json(input)));
    ASSERT_EQ(started.status, 0) << started.output;
    EXPECT_EQ(parse_json_text(started.output).value()["requestId"], c.request_id);

    const auto events = json_lines(read_file(events_file));
    // The file is read after the process has ended, so both events must have been written before
    // it exits.
    ASSERT_EQ(events.size(), 2u) << c.request_id;
    EXPECT_EQ(events[0]["payload"]["kind"], "started");
    EXPECT_EQ(events[1]["payload"]["kind"], "completed");
    for (const JsonValue& event : events) EXPECT_EQ(event["payload"]["requestId"], c.request_id);

    // The double logs other platform requests too, so the chat calls are picked out by path before
    // they are counted.
    const auto chats = [&] {
      std::vector<PlatformDouble::LoggedRequest> found;
      for (const auto& request : platform.requests()) {
        if (request.path == "/v1/ai/chat") found.push_back(request);
      }
      return found;
    }();
    ASSERT_EQ(chats.size(), 1u);
    const JsonValue body = parse_json_text(chats[0].body).value();
    EXPECT_EQ(body["scope"], c.scope) << c.source_kind;
    const std::string system = body["messages"][0]["content"];
    EXPECT_EQ(system, documents::kMarkdownResumeParserPrompt);
    // The content is trimmed before it goes between the rules, whereas the request id above keeps
    // its blanks.
    EXPECT_TRUE(body["messages"][1]["content"].get<std::string>().ends_with(
        "---\n" + std::string(support::trim_unicode_whitespace(c.content)) + "\n---"));
  }
}

}  // namespace
}  // namespace qv::test
