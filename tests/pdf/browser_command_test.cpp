/*
 * Checks how a PDF print through a browser is prepared: a local path becomes a file URL, the URL
 * joins a fixed list of switches, and a browser is looked up on the machine. The command tests
 * compare the whole argument list, so a changed, added or reordered switch fails them. The lookup
 * tests go through environment variables first and a list of fixed paths second, using empty files
 * in a scratch folder as browsers. No browser is started here.
 */
#include "pdf/browser_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "pdf/browser_discovery.h"
#include "pdf/file_url.h"
#include "pdf_test_env.h"

namespace {

using qv::pdf::testing::ScopedEnv;
using qv::pdf::testing::ScratchDir;

TEST(FileUrl, EncodesEachComponentsBytes) {
  struct Case {
    const char* path;
    const char* url;
  };
  // Bytes are escaped one at a time, so 简 becomes the three escapes %E7%AE%80. Slashes stay as
  // separators, and a literal % turns into %25, which keeps it from being read as an escape.
  const Case cases[] = {
      {"/tmp/preview-1.html", "file:///tmp/preview-1.html"},
      {"/home/A B/preview-1.html", "file:///home/A%20B/preview-1.html"},
      {"/x/简历.html", "file:///x/%E7%AE%80%E5%8E%86.html"},
      {"/x/a\"#%<>?`{}\\b.html", "file:///x/a%22%23%25%3C%3E%3F%60%7B%7D%5Cb.html"},
      {"/x/tab\there.html", "file:///x/tab%09here.html"},
      {"/x/keep-_.~!$&'()*+,;=:@.html", "file:///x/keep-_.~!$&'()*+,;=:@.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::pdf::file_url_from_path(c.path), c.url) << c.path;
  }
}

TEST(FileUrl, RefusesRelativeAndNonUtf8Paths) {
  for (const char* path : {"preview.html", "./x/preview.html", "/x/\xff\xfe.html"}) {
    const auto url = qv::pdf::file_url_from_path(path);
    ASSERT_FALSE(url) << path;
    // The message repeats the path byte for byte, even when it isn't valid UTF-8.
    EXPECT_EQ(url.error(), std::string("failed to convert ") + path + " to a file URL");
  }
}

TEST(BrowserCommand, PassesTheFixedSwitchesThenProfilePdfAndUrl) {
  // The folders contain spaces on purpose: the profile path must stay one unquoted argument, while
  // the page path is percent-encoded in its URL.
  const auto command = qv::pdf::build_pdf_browser_command("/usr/bin/chromium", "/c/A B/p.html",
                                                          "/c/out/p.pdf", "/c/profile dir");
  ASSERT_TRUE(command) << command.error();
  EXPECT_EQ(command->program, "/usr/bin/chromium");
  std::vector<std::string> expected = {
      "--headless=new",
      "--disable-gpu",
      "--allow-file-access-from-files",
      "--run-all-compositor-stages-before-draw",
      "--virtual-time-budget=12000",
      "--no-first-run",
      "--no-default-browser-check",
      "--no-pdf-header-footer",
      "--user-data-dir=/c/profile dir",
      "--print-to-pdf=/c/out/p.pdf",
  };
  // Chromium won't start as root with its sandbox on, so the expected list depends on who runs the
  // test.
  if (::geteuid() == 0) {
    expected.push_back("--no-sandbox");
  }
  expected.push_back("file:///c/A%20B/p.html");
  EXPECT_EQ(command->arguments, expected);

  // The URL conversion's error is passed on unchanged.
  const auto relative = qv::pdf::build_pdf_browser_command("/b", "p.html", "/o.pdf", "/p");
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "failed to convert p.html to a file URL");
}

class BrowserDiscovery : public ::testing::Test {
 protected:
  ScratchDir scratch;
  // Initialised from scratch, which therefore has to be declared first.
  std::filesystem::path browser = scratch.path() / "browser";
  std::filesystem::path fallback = scratch.path() / "fallback";
  // All three variables start unset, so a browser configured on the developer's machine can't
  // change the results.
  ScopedEnv primary{"TESSMIRE_DESKTOP_BROWSER_PATH", std::nullopt};
  ScopedEnv chrome{"CHROME_PATH", std::nullopt};
  ScopedEnv generic{"BROWSER_PATH", std::nullopt};
  void SetUp() override {
    qv::pdf::testing::write_text_file(browser, "");
    qv::pdf::testing::write_text_file(fallback, "");
  }
};

TEST_F(BrowserDiscovery, VariablesComeFirstTrimmedAndSkippedWhenNothingIsThere) {
  // The missing first entry is passed over and the search goes on to the second.
  const std::filesystem::path fixed[] = {scratch.path() / "missing", fallback};
  EXPECT_EQ(qv::pdf::find_pdf_browser_among(fixed), fallback);

  ::setenv("BROWSER_PATH", ("  " + browser.string() + "\t\n").c_str(), 1);
  EXPECT_EQ(qv::pdf::find_pdf_browser_among(fixed), browser);

  // The first variable wins over the later ones; a missing, blank or quoted value is skipped.
  ::setenv("CHROME_PATH", (scratch.path() / "nothing-here").c_str(), 1);
  ::setenv("TESSMIRE_DESKTOP_BROWSER_PATH", "   ", 1);
  // BROWSER_PATH is still set from the step above, so the search reaches it after a blank value
  // and a path that doesn't exist.
  EXPECT_EQ(qv::pdf::find_pdf_browser_among(fixed), browser);
  ::setenv("TESSMIRE_DESKTOP_BROWSER_PATH", ("\"" + fallback.string() + "\"").c_str(), 1);
  EXPECT_EQ(qv::pdf::find_pdf_browser_among(fixed), browser);
  ::setenv("TESSMIRE_DESKTOP_BROWSER_PATH", fallback.c_str(), 1);
  ::setenv("CHROME_PATH", browser.c_str(), 1);
  // Both variables now name existing files. CHROME_PATH alone would give browser, so fallback can
  // only come from the first variable.
  EXPECT_EQ(qv::pdf::find_pdf_browser_among(fixed), fallback);
}

// The headless shell starts in a fraction of the full browser's time and is found first,
// whatever the page's language; a variable still names any browser.
TEST_F(BrowserDiscovery, PrefersTheHeadlessShellAndAVariableStillWins) {
  constexpr const char* kHeadlessShell = "/usr/bin/chromium-headless-shell";
  if (!std::filesystem::exists(kHeadlessShell)) GTEST_SKIP() << "needs " << kHeadlessShell;
  EXPECT_EQ(qv::pdf::find_pdf_browser(), std::filesystem::path(kHeadlessShell));
  ::setenv("CHROME_PATH", browser.c_str(), 1);
  EXPECT_EQ(qv::pdf::find_pdf_browser(), browser);
}

TEST_F(BrowserDiscovery, NamesTheVariablesWhenNothingIsFound) {
  // With the variables unset and the only fixed path missing, every source is exhausted.
  const std::filesystem::path fixed[] = {scratch.path() / "missing"};
  const auto found = qv::pdf::find_pdf_browser_among(fixed);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(),
            "No supported Chrome/Edge browser was found for PDF export. Set CHROME_PATH or "
            "TESSMIRE_DESKTOP_BROWSER_PATH to continue.");
}

}  // namespace
