/*
 * Checks separate parts of starting the desktop shell: the encoded bootstrap context, the thread
 * that builds the shell context, the navigation rule and the workspace root. The tests pass
 * nothing to each other, but the root is state of the whole process, so its test needs a process
 * in which nothing has set it before.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/configuration_thread.h"
#include "app/setup_shell.h"
#include "entitlement/platform_workspace_root.h"
#include "platform/bootstrap_context.h"
#include "platform/link_policy.h"

namespace {

TEST(BootstrapContext, IsOneCompactLineInItsFixedOrder) {
  const std::string encoded = qv::platform::encode_bootstrap_context(
      qv::platform::get_bootstrap_context(qv::support::package_info()));
  // The comparison is on text, so a moved key or an added space fails even where the JSON would
  // mean the same.
  EXPECT_EQ(encoded,
            "{\"appName\":\"Quorvane\",\"appVersion\":\"1.8.12\","
            "\"frontendShell\":\"React + Vite + TanStack Router + react-i18next\","
            "\"runtime\":\"WebKitGTK + C++ bootstrap shell\",\"platform\":\"windows\","
            "\"buildChannel\":\"production\",\"branch\":\"webkitgtk-cpp-desktop-rewrite\","
            "\"runtimeMode\":\"webkitgtk\",\"supportsNativeCommands\":true,\"limitations\":[]}");
}

TEST(ConfigurationThread, BuildsTheContextOnItsOwnLargeStack) {
  // A frame of several MiB would overflow an ordinary 2 MiB thread stack.
  const qv::app::ShellContext context = qv::app::build_context_on_configuration_thread(
      []() -> qv::Result<qv::app::ShellContext> {
        // volatile keeps the two writes from being optimized away, so both ends of the 6 MiB frame
        // are really touched.
        volatile char big_frame[6 * 1024 * 1024];
        big_frame[0] = 1;
        big_frame[sizeof(big_frame) - 1] = big_frame[0];
        return qv::app::build_shell_context({});
      });
  EXPECT_EQ(context.configuration.window.width, 1200);
  EXPECT_EQ(context.configuration.window.min_height, 760);
  EXPECT_EQ(context.configuration.identifier, "com.quorvane.desktop");
  EXPECT_EQ(context.configuration.plugins["updater"]["pubkey"].get<std::string>().size(), 152u);
}

TEST(ConfigurationThreadDeathTest, AFailedBuildEndsTheProcessWith101) {
  // In this style the child process runs the test binary afresh instead of continuing from a fork,
  // which suits code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(qv::app::build_context_on_configuration_thread(
                  []() -> qv::Result<qv::app::ShellContext> { return qv::failure("no icon"); }),
              testing::ExitedWithCode(101), "generated context panicked during creation: no icon");
  // An exception ends the process just like a returned failure, with its what() text in place of
  // the error message.
  EXPECT_EXIT(qv::app::build_context_on_configuration_thread(
                  []() -> qv::Result<qv::app::ShellContext> { throw std::runtime_error("boom"); }),
              testing::ExitedWithCode(101), "generated context panicked during creation: boom");
}

TEST(NavigationPolicy, OnlyAppPagesLoadAndClickedWebLinksOpenOutside) {
  using qv::platform::NavigationDecision;
  struct Case {
    const char* url;
    bool clicked;
    bool main_button;
    bool meta_or_alt;
    NavigationDecision expected;
  };
  const Case cases[] = {
      {"quorvane://app/index.html", false, true, false, NavigationDecision::kLoad},
      {"quorvane://app/editor/abc", true, true, false, NavigationDecision::kLoad},
      {"quorvane://app", false, true, false, NavigationDecision::kLoad},
      {"quorvane://application/x", false, true, false, NavigationDecision::kRefuse},
      {"about:srcdoc", false, true, false, NavigationDecision::kLoad},
      {"blob:quorvane://app/5f1c", false, true, false, NavigationDecision::kLoad},
      {"blob:https://evil.test/5f1c", false, true, false, NavigationDecision::kRefuse},
      {"https://example.com/a?b=1", true, true, false, NavigationDecision::kOpenExternally},
      {"HTTP://example.com", true, true, false, NavigationDecision::kOpenExternally},
      {"mailto:me@example.com", true, true, false, NavigationDecision::kOpenExternally},
      {"tel:+8613800000000", true, true, false, NavigationDecision::kOpenExternally},
      {"https://example.com", false, true, false, NavigationDecision::kRefuse},
      {"https://example.com", true, false, false, NavigationDecision::kRefuse},
      {"https://example.com", true, true, true, NavigationDecision::kRefuse},
      {"file:///etc/passwd", true, true, false, NavigationDecision::kRefuse},
      {"ftp://example.com", true, true, false, NavigationDecision::kRefuse},
      {"javascript:alert(1)", true, true, false, NavigationDecision::kRefuse},
  };
  for (const Case& c : cases) {
    // The fields are filled by position, and swapping two of the flags would still compile, so
    // their order must follow the struct.
    EXPECT_EQ(qv::platform::decide_navigation({c.url, c.clicked, c.main_button, c.meta_or_alt}),
              c.expected)
        << c.url;
  }
}

TEST(WorkspaceRootCell, FirstSetWins) {
  qv::entitlement::set_platform_workspace_root_once("/tmp/first");
  // The second call is ignored without any report, so a caller that must know which root holds has
  // to read it back.
  qv::entitlement::set_platform_workspace_root_once("/tmp/second");
  ASSERT_TRUE(qv::entitlement::platform_workspace_root().has_value());
  EXPECT_EQ(*qv::entitlement::platform_workspace_root(), "/tmp/first");
}

}  // namespace
