#include "pdf/export_file_command.h"

#include <gtest/gtest.h>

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
  qv::test::RecordingShell shell;
  qv::app::AppHandle app{shell};
};

TEST_F(WriteExportFile, WritesTheBytesAndCreatesMissingFolders) {
  const auto folder = scratch.path() / "New" / "Folder";
  const auto written = qv::pdf::write_export_file(" " + (folder / "cv").string() + " ", ".Md",
                                                  {'#', ' ', 'C', 'V'}, app);
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->file_name, "cv.md");
  EXPECT_EQ(written->output_path, (folder / "cv.md").string());
  EXPECT_EQ(written->bytes_written, 4u);
  EXPECT_EQ(read_text_file(folder / "cv.md"), "# CV");
  EXPECT_EQ(qv::write_compact_json(*written), "{\"fileName\":\"cv.md\",\"outputPath\":\"" +
                                                  (folder / "cv.md").string() +
                                                  "\",\"bytesWritten\":4}");

  // Overwritten in place, and an empty export is an empty file.
  const auto emptied = qv::pdf::write_export_file((folder / "cv.md").string(), "md", {}, app);
  ASSERT_TRUE(emptied) << emptied.error();
  EXPECT_EQ(emptied->bytes_written, 0u);
  EXPECT_EQ(read_text_file(folder / "cv.md"), "");
}

TEST_F(WriteExportFile, ReportsTheFirstFailingRule) {
  std::filesystem::create_directories(scratch.path() / "taken.txt");
  qv::pdf::testing::write_text_file(scratch.path() / "file", "");
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"cv.txt", "requested export output path must include a parent directory"},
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
