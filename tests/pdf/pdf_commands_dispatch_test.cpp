// The PDF and export commands as the interface calls them: JSON arguments through the
// dispatcher, compact JSON answers.
#include <gtest/gtest.h>

#include "pdf_test_env.h"
#include "support/json_reader.h"
#include "test_support/app_fixture.h"

namespace {

using qv::pdf::testing::ScopedEnv;
using qv::pdf::testing::ScratchDir;

// `cache` is declared after `scratch` because it takes its path, and it puts the cache home, with
// the work files of a print, inside the scratch folder.
class PdfCommandsDispatch : public ::testing::Test {
 protected:
  qv::test::AppFixture fixture;
  ScratchDir scratch;
  ScopedEnv cache{"XDG_CACHE_HOME", (scratch.path() / "cache").string()};

  // Takes the arguments as JSON text, which has to be valid, since the parsed value is passed on
  // right after the check.
  qv::Result<std::string> answer(std::string_view name, const std::string& arguments) {
    auto parsed = qv::parse_json_text(arguments);
    EXPECT_TRUE(parsed) << parsed.error();
    return fixture.dispatch(name, *parsed);
  }
};

TEST_F(PdfCommandsDispatch, PreviewAnswersThePdfAsAnArrayOfBytes) {
  const std::string pdf = qv::pdf::testing::pdf_with_text("cv");
  const ScopedEnv browser{
      "TESSMIRE_DESKTOP_BROWSER_PATH",
      qv::pdf::testing::write_fake_browser(scratch.path() / "browser",
                                           qv::pdf::testing::script_printing(pdf, "exit 0"))
          .string()};
  std::string numbers;
  for (const char byte : pdf) {
    // The cast matters where char is signed: byte 0xE2 would otherwise be listed as -30 instead of
    // 226.
    numbers += (numbers.empty() ? "" : ",") + std::to_string(static_cast<unsigned char>(byte));
  }
  // Compared as one string, so the order of the keys and the absence of spaces are part of what is
  // tested.
  EXPECT_EQ(answer("generate_pdf_preview", R"({"html":"<p>cv</p>"})"),
            "{\"bytesWritten\":" + std::to_string(pdf.size()) + ",\"bytes\":[" + numbers + "]}");
  const auto missing = answer("generate_pdf_preview", "{}");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "invalid args `html` for command `generate_pdf_preview`: command generate_pdf_preview "
            "missing required key html");
}

TEST_F(PdfCommandsDispatch, ExportFileAndTemplateCommandsAnswerTheirRecords) {
  const std::string folder = (scratch.path() / "out").string();
  // The path has no extension and its folder does not exist yet: the command adds ".txt", creates
  // the folder and reports the final path. Bytes 104 and 105 are "hi", hence the count of 2.
  EXPECT_EQ(answer("write_export_file", R"({"outputPath":")" + folder +
                                            R"(/cv","expectedExtension":"txt","bytes":[104,105]})"),
            R"({"fileName":"cv.txt","outputPath":")" + folder + R"(/cv.txt","bytesWritten":2})");
  // A null file name is accepted, and the reported name comes from the path.
  EXPECT_EQ(
      answer("write_template_validation_export",
             R"({"fileName":null,"outputPath":")" + folder + R"(/page","html":"<p/>"})"),
      R"({"fileName":"page.html","outputPath":")" + folder + R"(/page.html","bytesWritten":4})");
  const auto snapshot = answer("get_template_validation_snapshot", "{}");
  ASSERT_TRUE(snapshot) << snapshot.error();
  // Only the first member is fixed here.
  EXPECT_TRUE(snapshot->starts_with(R"({"source":"native_sample_documents",)")) << *snapshot;
}

}  // namespace
