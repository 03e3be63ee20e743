/*
 * Tests printing from start to end, with shell scripts in place of the browser. Each test writes a
 * script, points the browser variable at it, runs a preview or an export, and then checks the
 * answer and what is left on disk. A preview returns the bytes of the PDF, while an export puts
 * them in a file the caller chose. The limits of a run are, in order, the time the browser gets,
 * the poll interval during it, the time the file gets to settle, and the poll interval for that.
 * Cache, scripts and targets all lie in a scratch folder made for each test.
 */
#include "pdf/pdf_print_commands.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <set>
#include <thread>

#include "pdf/pdf_work_folders.h"
#include "pdf_test_env.h"
#include "test_support/recording_shell.h"

namespace {

using namespace std::chrono_literals;
using qv::pdf::testing::entries_of;
using qv::pdf::testing::pdf_with_text;
using qv::pdf::testing::read_text_file;
using qv::pdf::testing::ScopedEnv;
using qv::pdf::testing::ScratchDir;
using qv::pdf::testing::script_printing;
using qv::pdf::testing::write_fake_browser;
using qv::pdf::testing::write_text_file;

// Short enough for a test, long enough for four size readings of a written file.
const qv::pdf::PdfRunLimits kTestLimits{1500ms, 20ms, 2000ms, 20ms};

// Whether the process is gone (or a zombie waiting for its reaper).
bool process_gone(pid_t pid) {
  // The state letter follows the closing parenthesis of the process name: in "42 (sleep) Z 1" the
  // pair ") " is found at 9, and index 11 holds the Z of a zombie. An empty text means there is no
  // such entry any more.
  const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
  const auto state = stat.find(") ");
  return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
}

// The other browser variables are unset so that a browser configured on the machine running the
// test cannot take part. The order of the members matters: `cache` and the paths are built from
// `scratch`, and the two work folders from `app_cache`.
class PdfPrintCommands : public ::testing::Test {
 protected:
  qv::test::RecordingShell shell;
  qv::platform::AppHandle app{shell};
  ScratchDir scratch;
  ScopedEnv cache{"XDG_CACHE_HOME", (scratch.path() / "cache").string()};
  ScopedEnv chrome{"CHROME_PATH", std::nullopt};
  ScopedEnv generic{"BROWSER_PATH", std::nullopt};
  // Spelled out here and not asked of the code under test, so that a change of location is
  // noticed. The preview folder lies inside the exports folder, so the tests that expect the
  // latter to be empty print no preview first.
  std::filesystem::path app_cache = scratch.path() / "cache" / "com.quorvane.desktop";
  std::filesystem::path preview_dir = app_cache / "exports" / "previews";
  std::filesystem::path exports_dir = app_cache / "exports";

  // Writes the script to one fixed file, so a later call replaces the earlier browser. The caller
  // has to keep the returned object for as long as the browser is needed, because the variable is
  // set through it.
  ScopedEnv use_browser(const std::string& script) {
    return ScopedEnv("TESSMIRE_DESKTOP_BROWSER_PATH",
                     write_fake_browser(scratch.path() / "fake-browser", script).string());
  }

  // The message with the run's own preview PDF path replaced by PDF.
  static std::string with_pdf_placeholder(const std::string& message) {
    // Matches a file name with a number and a 36-character id, plus the path in front of it back
    // to the nearest space, so the scratch path must not contain a space. The expression is
    // compiled once and reused.
    static const std::regex kPreviewPdf(R"([^ ]*/preview-[0-9]+-[0-9a-f-]{36}\.pdf)");
    return std::regex_replace(message, kPreviewPdf, "PDF");
  }
};

TEST_F(PdfPrintCommands, PreviewAnswersOrFailsExactlyAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::string script;
    std::string result;  // the PDF's text on success, else the message with PDF for the path
    bool succeeds;
    // Only the last row sets its own. Its writer runs in a session of its own through setsid, so
    // ending the browser's process group does not reach it. It writes for at least 250 times 0.02
    // s, or 5 s, which outlasts the 1.5 s for the browser and the 2 s for the file to settle.
    qv::pdf::PdfRunLimits limits = kTestLimits;
  };
  // What decides is the file and not the exit code alone: a browser that exits with 1 succeeds if
  // it left a PDF and fails if it did not. `exec sleep 30` stands for a browser that stays open
  // far beyond the 1500ms it gets, and is ended by the run. Output quoted in a message is trimmed,
  // and an empty stream is shown as <empty>.
  const Case cases[] = {
      {"exit 1 after writing a PDF", script_printing(pdf_with_text("early"), "exit 1"),
       pdf_with_text("early"), true},
      {"writes and keeps running", script_printing(pdf_with_text("kept"), "exec sleep 30"),
       pdf_with_text("kept"), true},
      {"exit 1 without a PDF", "echo '  starting  '; exit 1",
       "pdf export browser command failed (status: 1). stdout: starting stderr: <empty>", false},
      {"exit 7 with only stderr", "echo 'no display' >&2; exit 7",
       "pdf export browser command failed (status: 7). stdout: <empty> stderr: no display", false},
      {"ended by a signal", "kill -9 $$",
       "pdf export browser command failed (status: terminated). stdout: <empty> stderr: <empty>",
       false},
      {"never exits, never writes", "exec sleep 30",
       "pdf export timed out: browser did not exit within the timeout and no PDF was produced",
       false},
      {"exits 0 without writing", "exit 0",
       "pdf export did not produce a stable output file at PDF within 2000ms", false},
      {"writes a non-PDF", "printf 'Not a PDF' > \"$out\"; exec sleep 30",
       "pdf preview produced a non-PDF file at PDF", false},
      {"writes a PDF that does not parse", "printf '%%PDF-1.4 torn' > \"$out\"; exec sleep 30",
       "PDF file is invalid: pdf preview produced an unreadable PDF at PDF", false},
      {"prints the missing-file page",
       "cat > \"$out\" <<'PDF'\n" +
           qv::pdf::testing::pdf_with_text("Your file couldn't be accessed ERR_FILE_NOT_FOUND") +
           "PDF\nexec sleep 30",
       "pdf preview rendered Chrome's file-not-found error page for PDF", false},
      {"keeps writing after it was stopped",
       "setsid sh -c 'for i in $(seq 250); do printf x; sleep 0.02; done' >> \"$out\" 2>/dev/null "
       "& "
       "exec sleep 30",
       "pdf export did not produce a stable output file at PDF within 2000ms",
       false,
       // Slow polls, so that a writer held up on a loaded machine still looks unfinished.
       {1500ms, 250ms, 2000ms, 250ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one round of the loop, so the next row starts with the variable released and sets
    // its own script.
    const ScopedEnv browser = use_browser(c.script);
    const auto preview =
        qv::pdf::generate_pdf_preview_within("<html><body>cv</body></html>", app, c.limits);
    if (c.succeeds) {
      ASSERT_TRUE(preview) << preview.error();
      EXPECT_EQ(std::string(preview->bytes.begin(), preview->bytes.end()), c.result);
      EXPECT_EQ(preview->bytes_written, preview->bytes.size());
    } else {
      ASSERT_FALSE(preview);
      EXPECT_EQ(with_pdf_placeholder(preview.error()), c.result);
    }
    // Checked after success and failure alike, so no outcome may leave its page, profile or PDF in
    // the preview folder.
    EXPECT_TRUE(entries_of(preview_dir).empty())
        << ::testing::PrintToString(entries_of(preview_dir));
  }
}

// The commands' own defaults would wait out the browser's five seconds and then report the
// missing file; limits a run installed end it as a timeout, for the preview and the export.
TEST_F(PdfPrintCommands, BothCommandsPrintWithinTheLimitsTheRunInstalled) {
  qv::platform::install_shared<qv::pdf::PdfRunLimits>(app.state) = kTestLimits;
  const ScopedEnv browser = use_browser("sleep 5");
  const std::string timed_out =
      "pdf export timed out: browser did not exit within the timeout and no PDF was produced";
  // These two calls take no limits as a parameter, so the installed ones can only reach them
  // through the app's state.
  const auto preview = qv::pdf::generate_pdf_preview("<p>cv</p>", app);
  ASSERT_FALSE(preview);
  EXPECT_EQ(preview.error(), timed_out);
  const auto exported =
      qv::pdf::write_pdf_export((scratch.path() / "cv.pdf").string(), "<p>cv</p>", app);
  ASSERT_FALSE(exported);
  EXPECT_EQ(exported.error(), timed_out);
}

TEST_F(PdfPrintCommands, ASlowWriterIsWaitedForWhileItsFileKeepsGrowing) {
  // Pauses well below three poll intervals never look finished: the polls are slow enough that
  // a part written late by a starved process on a loaded machine still comes within them.
  const std::string pdf = pdf_with_text("slow parts");
  write_text_file(scratch.path() / "whole.pdf", pdf);
  // The block size is a quarter of the file plus one byte, so four blocks cover it whatever the
  // remainder: 1000 bytes are written as 251, 251, 251 and 247. Each round appends the block with
  // its own number and then pauses for 0.1 s.
  const ScopedEnv browser =
      use_browser("for part in 0 1 2 3; do dd if='" + (scratch.path() / "whole.pdf").string() +
                  "' bs=" + std::to_string(pdf.size() / 4 + 1) +
                  " skip=$part count=1 2>/dev/null >> \"$out\"; sleep 0.1; done");
  const auto preview =
      qv::pdf::generate_pdf_preview_within("<p>cv</p>", app, {30s, 600ms, 10s, 50ms});
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(std::string(preview->bytes.begin(), preview->bytes.end()), pdf);
  EXPECT_TRUE(entries_of(preview_dir).empty());
}

// A zero stability limit fails every stability wait at once, so it shows which runs skip it.
TEST_F(PdfPrintCommands, APreviewOfASettledRunTakesTheFileWithoutTheStabilityWait) {
  // The third value is the time for the file to settle. With 0ms there, a run that enters the wait
  // fails even when its file is complete.
  const qv::pdf::PdfRunLimits no_stability_wait{1500ms, 20ms, 0ms, 20ms};
  const std::string pdf = pdf_with_text("settled");
  const std::string unstable = "pdf export did not produce a stable output file at PDF within 0ms";
  struct Case {
    const char* name;
    std::string script;
    bool succeeds;
  };
  // A run counts as settled when the browser exits with 0 or was stopped after its file had come
  // to rest. Exit 0 without a file still ends in the wait, which is where its message comes from.
  const Case cases[] = {
      {"writes and exits 0", script_printing(pdf, "exit 0"), true},
      {"writes and keeps running until stopped", script_printing(pdf, "exec sleep 30"), true},
      // Another exit code says nothing about the file: the wait still decides.
      {"writes and exits 1", script_printing(pdf, "exit 1"), false},
      {"exits 0 without writing", "exit 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv browser = use_browser(c.script);
    const auto preview = qv::pdf::generate_pdf_preview_within("<p>cv</p>", app, no_stability_wait);
    if (c.succeeds) {
      ASSERT_TRUE(preview) << preview.error();
      EXPECT_EQ(std::string(preview->bytes.begin(), preview->bytes.end()), pdf);
    } else {
      ASSERT_FALSE(preview);
      EXPECT_EQ(with_pdf_placeholder(preview.error()), unstable);
    }
  }
  // The export keeps its wait however the run ended.
  const ScopedEnv browser = use_browser(script_printing(pdf, "exit 0"));
  // The same script made the first preview above succeed. Only the start of the message is
  // compared, because the placeholder covers preview names and not the file an export prints into.
  const auto exported = qv::pdf::write_pdf_export_within((scratch.path() / "cv.pdf").string(),
                                                         "<p>cv</p>", app, no_stability_wait);
  ASSERT_FALSE(exported);
  EXPECT_TRUE(exported.error().starts_with("pdf export did not produce a stable output file at "))
      << exported.error();
}

TEST_F(PdfPrintCommands, TheBrowsersEndIsNoticedAsItHappensNotAtTheNextPoll) {
  // With polls an hour apart, only noticing the end itself lets this print answer at all.
  const ScopedEnv browser =
      use_browser("sleep 0.2\n" + script_printing(pdf_with_text("cv"), "exit 0"));
  // The browser ends after about 0.2 s. If its end were seen only at a poll, this call would block
  // for an hour and not fail quickly.
  const auto preview = qv::pdf::generate_pdf_preview_within(
      "<p>cv</p>", app, {std::chrono::hours(2), std::chrono::hours(1), 2000ms, 20ms});
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(std::string(preview->bytes.begin(), preview->bytes.end()), pdf_with_text("cv"));
}

TEST_F(PdfPrintCommands, LaunchFailureNamesTheBrowser) {
  const auto not_executable = scratch.path() / "not-executable";
  // A proper script except for the missing execute permission, so it is the launch itself that
  // fails.
  write_text_file(not_executable, "#!/bin/sh\n");
  const ScopedEnv browser{"TESSMIRE_DESKTOP_BROWSER_PATH", not_executable.string()};
  const auto preview = qv::pdf::generate_pdf_preview_within("<p>cv</p>", app, kTestLimits);
  ASSERT_FALSE(preview);
  EXPECT_EQ(preview.error(), "failed to launch browser " + not_executable.string() +
                                 " for pdf export: Permission denied");
  // A launch that fails has to clean up the preview folder like any other run.
  EXPECT_TRUE(entries_of(preview_dir).empty());
}

TEST_F(PdfPrintCommands, EndsTheBrowsersWholeProcessGroup) {
  const auto helper_pid_file = scratch.path() / "helper.pid";
  // Records two process ids: that of the background helper from $!, then the script's own from $$.
  // exec keeps the id, so the second one belongs to the sleep that takes the shell's place.
  const ScopedEnv browser =
      use_browser("sleep 30 & echo $! > '" + helper_pid_file.string() + "'; echo $$ >> '" +
                  helper_pid_file.string() + "'; exec sleep 30");
  const auto preview = qv::pdf::generate_pdf_preview_within("<p>cv</p>", app, kTestLimits);
  // Nothing was printed, so the run fails once its time is up, and by then both processes should
  // have been ended.
  ASSERT_FALSE(preview);
  std::istringstream pids(read_text_file(helper_pid_file));
  pid_t pid = 0;
  int checked = 0;
  while (pids >> pid) {
    // Killed processes disappear a little later, so each gets up to 50 checks 20ms apart, about a
    // second.
    for (int attempt = 0; attempt < 50 && !process_gone(pid); ++attempt) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(process_gone(pid)) << pid;
    ++checked;
  }
  // Without this count an empty id file would pass, since the loop would have nothing to check.
  EXPECT_EQ(checked, 2);
}

TEST_F(PdfPrintCommands, HtmlReachesTheBrowserAsAFileUrl) {
  // The fake keeps the page it was given, so the copy shows what was written and passed.
  const auto seen = scratch.path() / "seen.html";
  const ScopedEnv browser = use_browser(
      "for argument in \"$@\"; do url=\"$argument\"; done\n"
      "cp \"${url#file://}\" '" +
      seen.string() + "'\n" + script_printing(pdf_with_text("cv"), ""));
  // The text is not ASCII, so the comparison also shows that its UTF-8 bytes reach the file
  // unchanged.
  const auto preview = qv::pdf::generate_pdf_preview_within("<p>简历</p>", app, kTestLimits);
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(read_text_file(seen), "<p>简历</p>");
}

TEST_F(PdfPrintCommands, ExportPrintsIntoTheChosenFileWithAPdfExtension) {
  const std::string pdf = pdf_with_text("export");
  const ScopedEnv browser = use_browser(script_printing(pdf, "exec sleep 30"));
  const auto out_dir = scratch.path() / "out" / "new";
  // Three things are mended in this path: the spaces around it are dropped, ".pdf" is added, and
  // the missing folders "out" and "new" are created.
  const auto exported = qv::pdf::write_pdf_export_within("  " + (out_dir / "resume").string() + " ",
                                                         "<p>cv</p>", app, kTestLimits);
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(exported->file_name, "resume.pdf");
  EXPECT_EQ(exported->output_path, (out_dir / "resume.pdf").string());
  EXPECT_EQ(exported->bytes_written, pdf.size());
  EXPECT_EQ(read_text_file(out_dir / "resume.pdf"), pdf);
  EXPECT_TRUE(entries_of(exports_dir).empty()) << ::testing::PrintToString(entries_of(exports_dir));

  // A backslash is part of a file name here: the answer names the file that was written.
  const auto slanted =
      qv::pdf::write_pdf_export_within((out_dir / "a\\b").string(), "<p>cv</p>", app, kTestLimits);
  ASSERT_TRUE(slanted) << slanted.error();
  EXPECT_EQ(slanted->output_path, (out_dir / "a\\b.pdf").string());
  EXPECT_EQ(read_text_file(slanted->output_path), pdf);

  // An earlier file there is replaced, not appended to or kept.
  write_text_file(out_dir / "old.PDF", "old content that is longer than the new one");
  // The extension is recognised in capitals, so the file keeps its name and does not become
  // "old.PDF.pdf".
  const auto replaced = qv::pdf::write_pdf_export_within((out_dir / "old.PDF").string(),
                                                         "<p>cv</p>", app, kTestLimits);
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(replaced->file_name, "old.PDF");
  EXPECT_EQ(read_text_file(out_dir / "old.PDF"), pdf);
  // The three are resume.pdf, a\b.pdf and old.PDF; a temporary file left by one of the exports
  // would make a fourth.
  EXPECT_EQ(entries_of(out_dir).size(), 3u) << ::testing::PrintToString(entries_of(out_dir));
}

TEST_F(PdfPrintCommands, ExportFailuresReportTheFirstCauseAndLeaveNoWorkFiles) {
  const auto out_dir = scratch.path() / "out";
  // A folder that already has the name of the target.
  std::filesystem::create_directories(out_dir / "taken.pdf");
  {
    const ScopedEnv browser = use_browser("exit 0");
    const auto refused = qv::pdf::write_pdf_export_within((out_dir / "taken.pdf").string(), "<p/>",
                                                          app, kTestLimits);
    ASSERT_FALSE(refused);
    // The script exits without a PDF, yet the message is about the target, so the target's fault
    // is reported ahead of the browser's.
    EXPECT_EQ(refused.error(), "failed to remove existing pdf export " +
                                   (out_dir / "taken.pdf").string() + ": Is a directory");
  }
  // An earlier export survives every failed one whole, and nothing is left beside it.
  write_text_file(out_dir / "cv.pdf", "the earlier export");
  {
    const ScopedEnv browser = use_browser("echo crashed >&2; exit 1");
    const auto failed =
        qv::pdf::write_pdf_export_within((out_dir / "cv.pdf").string(), "<p/>", app, kTestLimits);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(),
              "pdf export browser command failed (status: 1). stdout: <empty> stderr: crashed");
    EXPECT_TRUE(entries_of(exports_dir).empty())
        << ::testing::PrintToString(entries_of(exports_dir));
    EXPECT_EQ(read_text_file(out_dir / "cv.pdf"), "the earlier export");
  }
  {
    // The signature is right but the rest is no document, so this run gets past the browser and
    // fails at the check of the content.
    const ScopedEnv browser = use_browser("printf '%%PDF-1.4 torn' > \"$out\"; exec sleep 30");
    const auto torn =
        qv::pdf::write_pdf_export_within((out_dir / "cv.pdf").string(), "<p/>", app, kTestLimits);
    ASSERT_FALSE(torn);
    // Only the folder and the start of the name are compared, as the rest of the name is not fixed
    // by this test.
    EXPECT_TRUE(
        torn.error().starts_with("PDF file is invalid: pdf export produced an unreadable "
                                 "PDF at " +
                                 out_dir.string() + "/cv."))
        << torn.error();
  }
  EXPECT_EQ(read_text_file(out_dir / "cv.pdf"), "the earlier export");
  // The two are the folder taken.pdf and the earlier cv.pdf, so the torn print is gone.
  EXPECT_EQ(entries_of(out_dir).size(), 2u) << ::testing::PrintToString(entries_of(out_dir));

  // A bare file name is refused for having no folder, and a path with a folder for being relative.
  // No fake browser is set at this point, and the refusal does not depend on one.
  const auto no_folder = qv::pdf::write_pdf_export_within("cv.pdf", "<p/>", app, kTestLimits);
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error(), "requested export output path must include a parent directory");
  const auto relative = qv::pdf::write_pdf_export_within("out/cv.pdf", "<p/>", app, kTestLimits);
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "requested export output path must be absolute");
}

TEST_F(PdfPrintCommands, EveryExportHasWorkFilesOfItsOwn) {
  const auto arguments = scratch.path() / "arguments.txt";
  // Appends one argument per line, and both runs add to the same file, so they can be compared
  // afterwards.
  const ScopedEnv browser = use_browser("printf '%s\\n' \"$@\" >> '" + arguments.string() + "'\n" +
                                        script_printing(pdf_with_text("cv"), "exec sleep 30"));
  const auto out_dir = scratch.path() / "out";
  for (const char* name : {"one.pdf", "two.pdf"}) {
    const auto exported =
        qv::pdf::write_pdf_export_within((out_dir / name).string(), "<p/>", app, kTestLimits);
    ASSERT_TRUE(exported) << exported.error();
  }
  const std::string passed = read_text_file(arguments);
  // Group 2 is the id, in the form of a random UUID: a 4 in the version place and one of 8, 9, a
  // or b in the variant place. The newline at the end makes the name the last part of its
  // argument, so a longer path that merely contains it does not match.
  const std::regex work_file(
      R"((pdf-render-profile-|pdf-export-)([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})(\.html)?\n)");
  std::set<std::string> ids;
  int work_files = 0;
  for (auto match = std::sregex_iterator(passed.begin(), passed.end(), work_file);
       match != std::sregex_iterator(); ++match) {
    ids.insert((*match)[2]);
    ++work_files;
  }
  // Two runs with two names each, the profile folder and the page. Two distinct ids among the four
  // mean that the names of one run share an id and the runs do not.
  EXPECT_EQ(work_files, 4) << passed;
  EXPECT_EQ(ids.size(), 2u) << passed;
}

TEST_F(PdfPrintCommands, WorkFoldersLiveInTheAppCacheDir) {
  // Resolving also creates the folder, which nothing in this test has done before the check for a
  // directory.
  EXPECT_EQ(qv::pdf::resolve_preview_dir(), preview_dir);
  EXPECT_EQ(qv::pdf::resolve_exports_dir(), exports_dir);
  EXPECT_TRUE(std::filesystem::is_directory(preview_dir));
  // With neither a cache home nor a home folder there is nothing to build the path from, and this
  // must end in an error and not in some relative folder.
  const ScopedEnv no_cache{"XDG_CACHE_HOME", std::nullopt};
  const ScopedEnv no_home{"HOME", std::nullopt};
  const auto unknown = qv::pdf::resolve_preview_dir();
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "failed to resolve app cache dir: unknown path");
}

}  // namespace
