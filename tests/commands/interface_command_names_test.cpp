#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "commands/app_permission_set.h"
#include "platform/permission_set.h"
#include "test_support/scoped_data_home.h"

namespace {

// Every command key the interface's sources name in a call must be one the permission set
// lets the main window's own pages call: a misspelt or host-only name fails here instead of
// at run time.
TEST(InterfaceCommandNames, EveryKeyTheInterfaceCallsIsGrantedToItsPages) {
  const std::filesystem::path sources = std::filesystem::path(QV_SOURCE_DIR) / "ui" / "src";
  if (!std::filesystem::exists(sources)) GTEST_SKIP() << "no interface sources";
  const std::regex call(R"(invoke(?:Command|WithFallback)?\s*(?:<[^>()]*>)?\(\s*['"]([^'"]+)['"])");
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".ts" && extension != ".tsx")) continue;
    if (name.find(".test.") != std::string::npos) continue;
    const std::string text = qv::test::read_file(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      keys.insert((*it)[1].str());
    }
  }
  const qv::platform::CallOrigin main_page{.window_label = "main",
                                           .webview_label = "main",
                                           .page_url = "quorvane://app/index.html",
                                           .local_page = true};
  for (const std::string& key : keys) {
    const auto route =
        qv::platform::check_command(qv::commands::app_permission_set(), key, main_page);
    EXPECT_TRUE(route.has_value()) << key << ": " << route.error();
  }
}

}  // namespace
