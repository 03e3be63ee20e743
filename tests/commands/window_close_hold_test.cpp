// The page's hold on a close of the main window, through the dispatcher as the page calls it,
// with the window system's side (a close request, the page going away) called as it does.
#include "platform/window_close_hold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "support/json_value.h"
#include "test_support/app_fixture.h"

namespace {

enum class CloseStep { kHold, kRelease, kClose, kPageGone };

struct CloseHoldCase {
  const char* name;
  std::vector<CloseStep> steps;
  // What each close request did (true: it waits), in order.
  std::vector<bool> closes_wait;
  // The step after which the program ended, if any (index into `steps`).
  std::optional<std::size_t> ends_after;
};

TEST(WindowCloseHold, ACloseWaitsForTheLastHoldAndNeverLongerThanThePageThatHeldIt) {
  using enum CloseStep;
  const std::vector<CloseHoldCase> cases = {
      {"a close with no hold goes ahead", {kClose}, {false}, std::nullopt},
      {"a hold released before any close leaves the next close free",
       {kHold, kRelease, kClose},
       {false},
       std::nullopt},
      {"a close during a hold ends the program at the release",
       {kHold, kClose, kRelease},
       {true},
       2},
      {"a second close while held still waits", {kHold, kClose, kClose, kRelease}, {true, true}, 3},
      {"the close waits for the last of two holds",
       {kHold, kHold, kClose, kRelease, kRelease},
       {true},
       4},
      {"a release without a hold does not cancel the next hold",
       {kRelease, kHold, kClose, kRelease},
       {true},
       3},
      {"the page going away ends a waiting close", {kHold, kClose, kPageGone}, {true}, 2},
      {"the page going away without a close ends nothing",
       {kHold, kPageGone, kClose},
       {false},
       std::nullopt},
  };
  for (const CloseHoldCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    qv::test::AppFixture fixture;
    auto* hold = qv::platform::find_shared<qv::platform::WindowCloseHold>(fixture.app().state);
    ASSERT_NE(hold, nullptr);
    std::vector<bool> waits;
    std::optional<std::size_t> ended;
    for (std::size_t index = 0; index < test_case.steps.size(); ++index) {
      const CloseStep step = test_case.steps[index];
      if (step == kHold || step == kRelease) {
        std::vector<qv::Result<std::string>> answers;
        qv::commands::dispatch_command(
            fixture.app(), step == kHold ? "hold_window_close" : "release_window_close",
            qv::CommandPayload(qv::JsonValue::object()),
            [&answers](qv::Result<std::string> answer) { answers.push_back(std::move(answer)); });
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front().value_or("failed"), "null");
      } else if (step == kClose) {
        waits.push_back(qv::platform::wait_for_window_close_hold(*hold));
      } else if (qv::platform::drop_window_close_holds(*hold)) {
        fixture.shell().exit(0);  // as the window system does when the page is gone
      }
      if (!ended && fixture.shell().exit_status()) ended = index;
    }
    EXPECT_EQ(waits, test_case.closes_wait);
    EXPECT_EQ(ended, test_case.ends_after);
    if (ended) {
      EXPECT_EQ(fixture.shell().exit_status(), 0);
    }
  }
}

}  // namespace
