// A program standing without the PDF reader module beside it still prints: the print's text
// cannot be checked then, and the print is taken as the browser made it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

TEST(PrintWithoutReader, AnExportIsWrittenWhenItsTextCannotBeChecked) {
  qv::test::ScopedDataHome home;
  const fs::path alone = home.folder() / "bin" / "qv-invoke";
  fs::create_directories(alone.parent_path());
  fs::copy_file(QV_QV_INVOKE, alone);
  ASSERT_FALSE(fs::exists(alone.parent_path() / "libquorvane-pdf-reader.so"));

  const fs::path output = home.folder() / "out" / "cv.pdf";
  const std::string arguments = R"({"outputPath":")" + output.string() +
                                R"(","html":"<html><body><p>Hello</p></body></html>"})";
  const auto printed = qv::test::run_shell("QV_PDF_RUN_TIME_LIMIT_MS=240000 '" + alone.string() +
                                           "' write_pdf_export '" + arguments + "'");
  ASSERT_EQ(printed.status, 0) << printed.output;
  EXPECT_EQ(qv::test::read_file(output).substr(0, 5), "%PDF-");
}

}  // namespace
