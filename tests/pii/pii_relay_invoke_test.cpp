// Masking as the program runs it: qv-invoke against the platform double, whose echo answers
// with the user message the relay received. The test runs itself again in a keyring session of
// its own, where the device keys live.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "doubles/platform_double.h"
#include "pii/pii_masking.h"
#include "support/json_reader.h"
#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"
#include "test_support/json_text.h"

namespace qv::test {
namespace {

// The address here takes number 1, which is why the values of the prompt below are numbered from
// 2.
const std::string kSystem = "招聘方联系 hr@corp.cn";
// Four values of three kinds: an email address, a mobile number, an identity number and a landline
// number with a hyphen. They become placeholders 2 to 5 in this order.
const std::string kPrompt =
    "候选人邮箱 li.ming@example.com，手机 13812345678，身份证 110105199001011234，座机 "
    "010-12345678。";

using qv::test::json;

// Splits a file at newlines and drops empty lines. "a\n\nb" gives "a" and "b": the second newline
// is found where the search starts, so nothing is added, and the last line counts without a
// newline of its own.
std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> lines;
  const std::string text = read_file(file);
  for (std::size_t at = 0; at < text.size();) {
    // A failed find returns the largest size value, so the minimum turns it into the end of the
    // text.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The answer keeps its default value when the command failed.
struct Invoked {
  ProcessOutcome outcome;
  JsonValue answer;
};

// Runs one command and parses its output after a zero status only, as a failed command may print
// something other than JSON. The failed expectation does not stop the test, so callers go on with
// a default answer.
Invoked invoke(const std::string& command, const std::string& arguments) {
  Invoked invoked{run_shell(qv_invoke(command, arguments)), JsonValue()};
  EXPECT_EQ(invoked.outcome.status, 0) << command << ": " << invoked.outcome.output;
  if (invoked.outcome.status == 0) invoked.answer = parse_json_text(invoked.outcome.output).value();
  return invoked;
}

// GoogleTest builds a new fixture for each test, so settings, registration and recorded requests
// do not carry over from one test to the next.
struct MaskedRelay : testing::Test {
  ScopedDataHome home;
  PlatformDouble platform;

  void SetUp() override {
    // Outside the keyring session the test body does no more than start itself again, so there is
    // nothing to prepare.
    if (!in_keyring_session()) return;
    // The address of the double is stored before registering, so that the registration already
    // runs with it.
    invoke("platform_settings_update", R"({"input":{"baseUrl":")" + platform.base_url() + "\"}}");
    invoke("platform_register", "{}");
  }

  // Returns the chat requests recorded since the fixture began, earlier runs of the same test
  // included. The result is a copy, so it has to be fetched again after another run.
  std::vector<JsonValue> chat_bodies() const {
    std::vector<JsonValue> bodies;
    for (const auto& request : platform.requests()) {
      if (request.path == "/v1/ai/chat") bodies.push_back(json(request.body));
    }
    return bodies;
  }

  JsonValue run_json(const std::string& system, const std::string& prompt) {
    const JsonValue input = {{"input", {{"system", system}, {"prompt", prompt}}}};
    return invoke("jobs_run_json", input.dump()).answer;
  }
};

TEST_F(MaskedRelay, AJsonRunSendsPlaceholdersAndAnswersWithTheRealValues) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  platform.set_chat_echo(3);

  // The echo repeats what the relay received, which was placeholders, so finding the real values
  // here shows that the answer was restored on the way back.
  EXPECT_EQ(run_json(kSystem, kPrompt), JsonValue({{"echo", kPrompt}}));
  std::vector<JsonValue> bodies = chat_bodies();
  ASSERT_EQ(bodies.size(), 1u);
  const JsonValue& messages = bodies[0]["messages"];
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]["role"], "system");
  // With masking on, the system message also gains the placeholder note after a blank line.
  EXPECT_EQ(messages[0]["content"],
            "招聘方联系 [[PII:email:1]]\n\n" + std::string(pii::kPiiPlaceholderNote));
  // One count runs through both messages and across kinds: the email address is 2 although it is
  // the first value of the prompt, and the second phone number is 5.
  EXPECT_EQ(messages[1]["content"],
            "候选人邮箱 [[PII:email:2]]，手机 [[PII:phone:3]]，身份证 [[PII:id:4]]，座机 "
            "[[PII:phone:5]]。");
  // The whole body is searched, so a value that leaked into a field other than the messages is
  // found as well.
  const std::string sent = bodies[0].dump();
  for (const char* value :
       {"hr@corp.cn", "li.ming@example.com", "13812345678", "110105199001011234", "010-12345678"}) {
    EXPECT_EQ(sent.find(value), std::string::npos) << value;
  }

  // With masking off the same input must go out as written, without the note. The first run's
  // request is still recorded, hence two bodies and index 1 below.
  invoke("update_privacy_settings", R"({"input":{"maskEnabled":false}})");
  EXPECT_EQ(run_json(kSystem, kPrompt), JsonValue({{"echo", kPrompt}}));
  bodies = chat_bodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1]["messages"][0]["content"], kSystem);
  EXPECT_EQ(bodies[1]["messages"][1]["content"], kPrompt);
}

// Whatever piece of a placeholder has arrived, the interface is shown only text that stays: every
// delta's accumulated text is the start of the restored answer.
TEST_F(MaskedRelay, AStreamNeverShowsAPlaceholderOrAPartOfOne) {
  if (!in_keyring_session()) return run_current_test_in_keyring_session();
  const std::string prompt = "请记下 13812345678 和 a@b.cn";
  // The streamed answer is the echo as JSON inside a code fence, with the real values. It holds no
  // "[[", so a delta that shows the start of a placeholder cannot be a prefix of it.
  const std::string restored = "```json\n" + JsonValue({{"echo", prompt}}).dump() + "\n```";
  // Two sizes make the deltas end at different places within a placeholder.
  for (const std::size_t delta_bytes : {1u, 4u}) {
    platform.set_chat_echo(delta_bytes);
    const std::string events_file = (home.folder() / "ev.jsonl").string();
    // Both passes use the same file name, so the events of the first must be gone before the
    // second is read.
    std::filesystem::remove(events_file);
    const JsonValue input = {{"input", {{"provider", "any"}, {"prompt", prompt}}}};
    const ProcessOutcome run = run_shell("QV_EVENTS='" + events_file + "' " +
                                         qv_invoke("start_ai_prompt_stream", input.dump()));
    ASSERT_EQ(run.status, 0) << run.output;

    std::size_t deltas = 0;
    std::string completed;
    for (const std::string& line : read_lines(events_file)) {
      const JsonValue payload = json(line)["payload"];
      if (payload["kind"] == "delta") {
        ++deltas;
        const std::string shown = payload["accumulatedText"];
        EXPECT_TRUE(restored.starts_with(shown)) << "delta " << deltas << " shows " << shown;
      } else if (payload["kind"] == "completed") {
        completed = payload["accumulatedText"];
      }
    }
    // Without this the prefix check would pass unnoticed if no deltas came.
    EXPECT_GT(deltas, 10u);
    // Text held back during the stream must have been released by the end.
    EXPECT_EQ(completed, restored);
    // The last chat request belongs to this pass. Its numbers start at 1 in both passes, so
    // entries do not pile up between runs.
    const std::string sent = chat_bodies().back()["messages"].back()["content"];
    EXPECT_EQ(sent, "请记下 [[PII:phone:1]] 和 [[PII:email:2]]");
  }
}

}  // namespace
}  // namespace qv::test
