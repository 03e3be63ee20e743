/*
 * Checks the export of bytes to a path the user chose, from resolving the path to the file on
 * disk. Resolution trims the path and gives it the requested extension; the write then creates
 * missing folders, replaces an earlier file and reports the name, path and size. The failure tests
 * pin the exact messages and the order of the rules, and one limits the file size to show that a
 * write broken off half way leaves the earlier export intact.
 */
#include "pdf/export_file_command.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "pdf/export_paths.h"
#include "pdf_test_env.h"
#include "test_support/recording_shell.h"

namespace {

using qv::pdf::testing::read_text_file;
using qv::pdf::testing::ScratchDir;

TEST(ResolveExportOutputPath, SetsTheFormatsExtension) {
  struct Case {
    const char* path;
    const char* extension;
    const char* expected;  // the final path, or the whole message
  };
  // The extension is trimmed, stripped of leading dots and put in lower case, so " .PDF " gives
  // pdf. A suffix that already matches apart from case is kept, as in cv.MD; another is replaced,
  // so archive.tar becomes archive.gz. The name .profile counts as having no extension and gains
  // one, and "/" has no file name to change. The extension is checked before the path: a blank
  // path with "pdf!" reports the extension.
  const Case cases[] = {
      {"  /docs/cv \t", " .PDF ", "/docs/cv.pdf"},
      {"/docs/cv.MD", "md", "/docs/cv.MD"},
      {"/docs/cv.pdf", "txt", "/docs/cv.txt"},
      {"/docs/report.", "..pdf", "/docs/report.pdf"},
      {"/docs/.profile", "pdf", "/docs/.profile.pdf"},
      {"/docs/archive.tar", "gz", "/docs/archive.gz"},
      {"\u3000/docs/简历\u3000", "html", "/docs/简历.html"},
      {"/", "pdf", "/"},
      {"/docs/cv", "tar.gz", "invalid export extension: tar.gz"},
      {"/docs/cv", "pdf!", "invalid export extension: pdf!"},
      {"/docs/cv", " ... ", "invalid export extension:  ... "},
      {"   ", "pdf!", "invalid export extension: pdf!"},
      {"   ", "pdf", "requested export output path must not be empty"},
  };
  for (const Case& c : cases) {
    const auto resolved = qv::pdf::resolve_export_output_path(c.path, c.extension);
    EXPECT_EQ(resolved ? resolved->string() : resolved.error(), c.expected)
        << c.path << " / " << c.extension;
  }
}

class WriteExportFile : public ::testing::Test {
 protected:
  ScratchDir scratch;
  // Declared before app, which is built from it.
  qv::test::RecordingShell shell;
  qv::platform::AppHandle app{shell};
};

TEST_F(WriteExportFile, WritesTheBytesAndCreatesMissingFolders) {
  const auto folder = scratch.path() / "New" / "Folder";
  // The spaces around the path and the ".Md" form show that the write applies the same resolution
  // as above.
  const auto written = qv::pdf::write_export_file(" " + (folder / "cv").string() + " ", ".Md",
                                                  {'#', ' ', 'C', 'V'}, app);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->file_name, "cv.md");
  EXPECT_EQ(written->output_path, (folder / "cv.md").string());
  EXPECT_EQ(written->bytes_written, 4u);
  EXPECT_EQ(read_text_file(folder / "cv.md"), "# CV");
  // Pins the JSON field names and their order.
  EXPECT_EQ(qv::write_compact_json(*written), "{\"fileName\":\"cv.md\",\"outputPath\":\"" +
                                                  (folder / "cv.md").string() +
                                                  "\",\"bytesWritten\":4}");

  // Replaced, and an empty export is an empty file.
  const auto emptied = qv::pdf::write_export_file((folder / "cv.md").string(), "md", {}, app);
  ASSERT_TRUE(emptied) << emptied.error();
  EXPECT_EQ(emptied->bytes_written, 0u);
  EXPECT_EQ(read_text_file(folder / "cv.md"), "");

  // A backslash is part of a file name here: the answer names the file that was written.
  const auto slanted = qv::pdf::write_export_file((folder / "a\\b").string(), "txt", {'x'}, app);
  ASSERT_TRUE(slanted) << slanted.error();
  EXPECT_EQ(slanted->output_path, (folder / "a\\b.txt").string());
  EXPECT_EQ(read_text_file(slanted->output_path), "x");
}

// Files may grow only this far while it lives; a write beyond fails with EFBIG, as on a full
// disk, instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Going over the limit raises SIGXFSZ, which ends the process by default. It is ignored before
    // the limit drops, so the write gets an error instead.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    // Restored after the limit, so the signal stays ignored for as long as the low limit holds.
    std::signal(SIGXFSZ, saved_handler_);
  }
  // A copy would restore the limit and handler a second time, perhaps too early.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
};

TEST_F(WriteExportFile, AWriteThatFailsPartWayLeavesTheEarlierFileWhole) {
  const auto target = scratch.path() / "cv.txt";
  qv::pdf::testing::write_text_file(target, "the earlier export");
  const std::vector<std::uint8_t> larger(4096, 'x');
  // Declared outside the block so the limit is lifted before the checks run. The placeholder error
  // can't be mistaken for the expected one.
  qv::Result<qv::pdf::ExportFileResult> written = qv::failure("not run");
  {
    // The 4096 bytes exceed the 1024 allowed, so the write fails after it has begun.
    const FileSizeLimit limit(1024);
    written = qv::pdf::write_export_file(target.string(), "txt", larger, app);
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "failed to write export " + target.string() + ": File too large");
  EXPECT_EQ(read_text_file(target), "the earlier export");
  // The folder holds just the earlier export, so no partial or temporary file remains.
  EXPECT_EQ(qv::pdf::testing::entries_of(scratch.path()), std::vector<std::string>{"cv.txt"});
}

TEST_F(WriteExportFile, ReportsTheFirstFailingRule) {
  // A directory takes the final name: the path "taken" in the table becomes taken.txt once the
  // extension is added.
  std::filesystem::create_directories(scratch.path() / "taken.txt");
  qv::pdf::testing::write_text_file(scratch.path() / "file", "");
  struct Case {
    std::string path;
    std::string expected;
  };
  // The bare cv.txt is relative too, but the parent rule comes first; exports/cv.txt has a parent
  // and so reaches the absolute rule. The last row uses a plain file as the parent folder.
  const Case cases[] = {
      {"cv.txt", "requested export output path must include a parent directory"},
      {"exports/cv.txt", "requested export output path must be absolute"},
      {(scratch.path() / "taken").string(),
       "failed to write export " + (scratch.path() / "taken.txt").string() + ": Is a directory"},
      {(scratch.path() / "file" / "cv").string(), "failed to create storage directory " +
                                                      (scratch.path() / "file").string() +
                                                      ": Not a directory"},
  };
  for (const Case& c : cases) {
    const auto written = qv::pdf::write_export_file(c.path, "txt", {'x'}, app);
    ASSERT_FALSE(written) << c.path;
    EXPECT_EQ(written.error(), c.expected);
  }
}

}  // namespace
