// A prompt stream as qv-invoke runs it: the start record is printed while the stream still
// waits on the relay, and the process ends only after the stream's last event. Device keys
// live in a gnome-keyring of the test's own session.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "doubles/platform_double.h"
#include "support/json_reader.h"
#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;

TEST(StreamInvoke, PrintsTheStartWhileTheRelayHoldsTheTicketAndEndsAfterTheStream) {
  if (!in_keyring_session()) {
    run_current_test_in_keyring_session();
    return;
  }
  ScopedDataHome home;
  PlatformDouble platform;
  platform.set_ticket_reply({.expires_in = 60, .delay = 400ms});
  platform.set_chat_reply(
      PlatformDouble::chat_answer({R"({"delta":"Hel"})", R"({"delta":"lo"})"}));
  const ProcessOutcome settings = run_shell(qv_invoke(
      "platform_settings_update",
      R"({"input":{"baseUrl":")" + platform.base_url() + R"(","model":"m-1"}})"));
  ASSERT_EQ(settings.status, 0) << settings.output;

  const auto events_file = home.folder() / "ev.jsonl";
  FILE* pipe = popen(("QV_EVENTS=" + events_file.string() + " " +
                      qv_invoke("start_ai_prompt_stream",
                                R"({"input":{"provider":"p","prompt":" say hello "}})"))
                         .c_str(),
                     "r");
  ASSERT_NE(pipe, nullptr);
  char line[4096];
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  // Printed while the ticket is still held: no chat request has been made yet.
  EXPECT_EQ(platform.count("/v1/ai/chat"), 0u);
  const JsonValue start = parse_json_text(line).value();
  EXPECT_EQ(start["model"], "m-1");
  EXPECT_EQ(start["eventName"], "desktop://ai-stream");
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
  }
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::vector<JsonValue> events;
  const std::string written = read_file(events_file);
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = written.find('\n', at);
    events.push_back(parse_json_text(written.substr(at, end - at)).value());
    at = end + 1;
  }
  ASSERT_EQ(events.size(), 4u) << written;
  const char* kinds[] = {"started", "delta", "delta", "completed"};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "desktop://ai-stream");
    const JsonValue& payload = events[i]["payload"];
    EXPECT_EQ(payload.size(), 13u);
    EXPECT_EQ(payload["kind"], kinds[i]);
    EXPECT_EQ(payload["requestId"], start["requestId"]);
    EXPECT_EQ(payload["provider"], "vendrasi");
    EXPECT_EQ(payload["model"], "vendrasi");
  }
  EXPECT_EQ(events[1]["payload"]["chunkIndex"], 1);
  EXPECT_EQ(events[2]["payload"]["chunkIndex"], 2);
  EXPECT_EQ(events[3]["payload"]["chunkIndex"], 2);
  EXPECT_EQ(events[3]["payload"]["accumulatedText"], "Hello");
  EXPECT_EQ(events[3]["payload"]["accumulatedThinking"], "");
}

}  // namespace
}  // namespace qv::test
