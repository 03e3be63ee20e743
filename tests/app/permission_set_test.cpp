/*
 * Checks which commands a page may call, which addresses may be opened, and what facility commands
 * do once they are let through. The tests share the permission set from app_permission_set:
 * check_command turns a key and a call origin into a route or a refusal, and check_opener_url does
 * the same for an address. The fixture tests then run facility commands through
 * invoke_facility_command and read the effects from the fixture's shell, which records opened
 * addresses and restarts.
 */
#include "platform/permission_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/facility_commands.h"
#include "commands/app_permission_set.h"
#include "commands/command_table.h"
#include "test_support/app_fixture.h"

namespace {

using qv::platform::CallOrigin;

// kApp and kFacility both expect a route and differ in its facility flag; kRefused expects an
// error instead of a route.
enum class Expect { kApp, kFacility, kRefused };

struct AclCase {
  const char* key;
  const char* window;
  bool local;
  Expect expected;
};

TEST(PermissionSet, ForwardsGrantedKeysFromTheMainWindowsOwnPagesOnly) {
  const qv::platform::PermissionSet& set = qv::commands::app_permission_set();
  // Key, window label and page origin must all fit, and one mismatch is enough to refuse. Keys and
  // labels are compared exactly, including case, so "Main" is not "main". Facility grants are per
  // command: restart is granted for process while exit is not.
  const AclCase cases[] = {
      {"get_bootstrap_context", "main", true, Expect::kApp},
      {"jobs_run_json_stream", "main", true, Expect::kApp},
      {"get_bootstrap_context", "other", true, Expect::kRefused},
      {"get_bootstrap_context", "main", false, Expect::kRefused},
      {"get_bootstrap_context", "Main", true, Expect::kRefused},
      {"get_bootstrap_contextx", "main", true, Expect::kRefused},  // not a command: not found
      {"Get_bootstrap_context", "main", true, Expect::kRefused},
      // The secret commands stay the host's: a script in the page must not read them.
      {"read_secret_value", "main", true, Expect::kRefused},
      {"write_secret_value", "main", true, Expect::kRefused},
      {"plugin:process|restart", "main", true, Expect::kFacility},
      {"plugin:process|exit", "main", true, Expect::kRefused},
      {"plugin:opener|open_url", "main", true, Expect::kFacility},
      {"plugin:opener|open_url", "main", false, Expect::kRefused},
      {"plugin:dialog|message", "main", true, Expect::kFacility},
      {"plugin:dialog|confirm", "main", true, Expect::kRefused},
      {"plugin:window|title", "main", true, Expect::kFacility},
      {"plugin:window|set_title", "main", true, Expect::kRefused},
      {"plugin:window|close", "main", true, Expect::kRefused},
      {"plugin:menu", "main", true, Expect::kRefused},
      {"plugin:event|listen", "other", true, Expect::kRefused},
  };
  for (const AclCase& c : cases) {
    // The address and the local_page flag are set from the same field, so they agree in each case.
    const CallOrigin origin{
        .window_label = c.window,
        .webview_label = c.window,
        .page_url = c.local ? "quorvane://app/index.html" : "https://example.com/",
        .local_page = c.local};
    const auto route = qv::platform::check_command(set, c.key, origin);
    if (c.expected == Expect::kRefused) {
      ASSERT_FALSE(route.has_value()) << c.key << " from " << c.window;
      // The text is the same for a wrong window, a remote page, an ungranted command and an
      // unknown one, so it does not tell the page which check failed.
      EXPECT_EQ(route.error(), std::string("Command ") + c.key + " not allowed by ACL");
    } else {
      ASSERT_TRUE(route.has_value()) << c.key << ": " << route.error();
      EXPECT_EQ(route->facility, c.expected == Expect::kFacility) << c.key;
    }
  }
}

TEST(PermissionSet, HoldsTheTableLessTheHostOnlyCommandsAndTheGrantedFacilities) {
  const qv::platform::PermissionSet& set = qv::commands::app_permission_set();
  EXPECT_EQ(qv::platform::granted_facility_keys().size(), 102u);
  // The sum holds only while no application command shares a key with a facility. Letting pages
  // call one more command from the table means raising 93 here.
  EXPECT_EQ(set.allowed.size(), 93u + 102u);
  EXPECT_TRUE(set.denied.empty());
  for (const auto& row : qv::commands::command_table()) {
    const bool granted = set.allowed.contains(std::string(row.name));
    // This works in both directions: a page command left out of the set fails, and so does a
    // host-only command that got in. Since the denied list is empty, host-only commands are
    // refused simply by having no grant.
    EXPECT_EQ(granted, row.page == qv::commands::PageAccess::kAllowed) << row.name;
  }
  for (const auto& [key, grants] : set.allowed) {
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_EQ(grants[0].context, qv::platform::ExecutionContext::kLocal);
    EXPECT_EQ(grants[0].window_patterns, std::vector<std::string>{"main"});
  }
}

TEST(PermissionSet, SplitsFacilityKeysAtTheFirstBar) {
  const CallOrigin main{.window_label = "main", .webview_label = "main", .local_page = true};
  const auto route = qv::platform::check_command(qv::commands::app_permission_set(),
                                                 "plugin:opener|open_url", main);
  ASSERT_TRUE(route.has_value());
  EXPECT_EQ(route->facility_name, "opener");
  EXPECT_EQ(route->command, "open_url");
}

TEST(PermissionSet, TheOpenerOpensOnlyWebMailAndPhoneAddresses) {
  const qv::platform::PermissionSet& set = qv::commands::app_permission_set();
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/jobs?id=3&q=a b", true},
      {"http://127.0.0.1:8080/", true},
      {"mailto:hr@example.com", true},
      {"tel:+8612345", true},
      {"file:///etc/passwd", false},
      {"ftp://example.com/", false},
      {"HTTPS://example.com/", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) {
    const auto checked = qv::platform::check_opener_url(set, url, false);
    EXPECT_EQ(checked.has_value(), allowed) << url;
    if (!allowed) {
      EXPECT_EQ(checked.error(), std::string("Not allowed to open url ") + url);
    }
  }
  // With the last argument true, even an https address is refused.
  EXPECT_FALSE(qv::platform::check_opener_url(set, "https://example.com/", true).has_value());
}

// A pattern has to cover the whole text, and a star may also stand for nothing. "a*b*c" fails on
// "aXXbYY" because no "c" is left for the end, and a pattern without a star, like the window
// pattern "main", matches only itself.
TEST(GlobMatching, StarsSpanAnyRunIncludingSlashes) {
  EXPECT_TRUE(qv::platform::glob_matches("https://*", "https://a/b/c"));
  EXPECT_TRUE(qv::platform::glob_matches("*", ""));
  EXPECT_TRUE(qv::platform::glob_matches("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(qv::platform::glob_matches("a*b*c", "aXXbYY"));
  EXPECT_FALSE(qv::platform::glob_matches("main", "main2"));
  EXPECT_FALSE(qv::platform::glob_matches("main", "mai"));
}

// The facility commands the program provides, through the same entry the bridge uses.
class FacilityCommandTest : public ::testing::Test {
 protected:
  // Gives back two separate facts: handled says whether the program provides the command, and the
  // optional says whether an answer came. The callback writes to a local variable by reference, so
  // this helper suits only commands that answer before the call returns.
  std::optional<qv::Result<std::string>> run(std::string_view facility, std::string_view command,
                                             const std::string& args, bool* handled) {
    std::optional<qv::Result<std::string>> answer;
    *handled = qv::app::invoke_facility_command(
        fixture_.app(), qv::commands::app_permission_set(), facility, command, args,
        [&answer](qv::Result<std::string> a) { answer = std::move(a); });
    return answer;
  }
  // gtest builds a new fixture object for each test.
  qv::test::AppFixture fixture_;
};

TEST_F(FacilityCommandTest, OpenUrlChecksTheScopeBeforeTheSystemHandlerSeesIt) {
  bool handled = false;
  auto opened =
      run("opener", "open_url", R"({"url":"https://example.com/a","with":null})", &handled);
  // The order of the conditions matters: the optional must be known to hold an answer before its
  // result is looked at.
  ASSERT_TRUE(handled && opened && opened->has_value());
  EXPECT_EQ(**opened, "null");
  auto refused = run("opener", "open_url", R"({"url":"file:///etc/passwd"})", &handled);
  ASSERT_TRUE(handled && refused && !refused->has_value());
  EXPECT_EQ(refused->error(), "Not allowed to open url file:///etc/passwd");
  auto with_program =
      run("opener", "open_url", R"({"url":"https://example.com/","with":"firefox"})", &handled);
  ASSERT_TRUE(handled && with_program && !with_program->has_value());
  // Three calls were made, but only the first address reached the shell. The call naming a program
  // was refused although its address is an ordinary https one.
  EXPECT_EQ(fixture_.shell().opened_urls(), std::vector<std::string>{"https://example.com/a"});
}

TEST_F(FacilityCommandTest, RestartIsProvidedAndOtherGrantedFacilitiesAreNot) {
  bool handled = false;
  auto restart = run("process", "restart", "{}", &handled);
  EXPECT_TRUE(handled);
  // A restart counts as handled yet sends no answer, so the shell's counter is the only sign that
  // it happened.
  EXPECT_FALSE(restart.has_value());
  EXPECT_EQ(fixture_.shell().restarts(), 1);
  // Being granted is not the same as being provided: the permission set lets
  // "plugin:dialog|message" through, but no handler takes it here.
  for (const char* command : {"open", "save", "message"}) {
    auto dialog = run("dialog", command, "{}", &handled);
    EXPECT_FALSE(handled) << command;
    EXPECT_FALSE(dialog.has_value());
  }
}

}  // namespace
