/*
 * Tests how a printed PDF is judged finished and usable. Stability is first tested on plain lists
 * of sizes, then on real files, one of them growing under a second thread while it is polled. The
 * last test covers the content: a file is refused when it lacks the PDF signature, cannot be
 * parsed, or shows the browser's page for a missing file. Failures are compared as whole messages,
 * with the path in them, so a change of wording has to be made here as well.
 */
#include "pdf/pdf_output_check.h"

#include <gtest/gtest.h>

#include <thread>

#include "pdf/size_stability.h"
#include "pdf_test_env.h"

namespace {

using qv::pdf::testing::ScratchDir;
using qv::pdf::testing::write_text_file;

TEST(SizeStability, FourEqualNonZeroReadingsInARowMeanDone) {
  struct Case {
    std::vector<std::uint64_t> readings;
    int stable_at;  // index of the reading that completes stability, -1 for never
  };
  // In the second row the 8 at index 3 starts a new count, so the fourth 8, at index 6, completes
  // it. In the third row the sevens at 0, 2, 4 and 5 are the four readings.
  const Case cases[] = {
      {{7, 7, 7, 7}, 3},       {{7, 7, 7, 8, 8, 8, 8}, 6},
      {{7, 0, 7, 0, 7, 7}, 5},  // empty readings neither count nor reset
      {{0, 0, 0, 0, 0}, -1},   {{5, 6, 5, 6, 5, 6}, -1},
  };
  for (const Case& c : cases) {
    qv::pdf::SizeStability stability;
    int stable_at = -1;
    // Stops at the first reading that reports stability, so the index recorded is the earliest
    // one.
    for (std::size_t index = 0; index < c.readings.size() && stable_at < 0; ++index) {
      if (stability.observe(c.readings[index])) {
        stable_at = static_cast<int>(index);
      }
    }
    EXPECT_EQ(stable_at, c.stable_at) << ::testing::PrintToString(c.readings);
  }
}

TEST(WaitForStablePdf, ReturnsTheSizeOfACompleteFileAndGivesUpOnAGrowingOne) {
  using namespace std::chrono_literals;
  ScratchDir scratch;
  const auto pdf = scratch.path() / "out.pdf";
  write_text_file(pdf, "%PDF-1.4 done");
  // The text is 13 bytes long, and its size is the answer. It is not a document that parses, so
  // this wait looks at the size and leaves the content to the later check.
  EXPECT_EQ(qv::pdf::wait_for_stable_pdf(pdf, 2000ms, 10ms), 13u);

  std::atomic<bool> stop = false;
  std::thread writer([&] {
    std::ofstream out(pdf, std::ios::binary | std::ios::app);
    while (!stop) {
      // The flush makes the size on disk grow with each byte; left in the stream's buffer, the
      // writes would look like a file at rest.
      out << 'x' << std::flush;
      std::this_thread::sleep_for(5ms);
    }
  });
  // Slow polls, so that a writer thread held up on a loaded machine still looks unfinished.
  const auto growing = qv::pdf::wait_for_stable_pdf(pdf, 1000ms, 100ms);
  // The writer is stopped and joined before the first fatal check. Returning from the test with
  // the thread still joinable would end the whole program.
  stop = true;
  writer.join();
  ASSERT_FALSE(growing);
  EXPECT_EQ(growing.error(), "pdf export did not produce a stable output file at " + pdf.string() +
                                 " within 1000ms");

  // A file that never appears is reported just like one that keeps growing, once the time is up.
  const auto missing = qv::pdf::wait_for_stable_pdf(scratch.path() / "none.pdf", 100ms, 20ms);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "pdf export did not produce a stable output file at " +
                                 (scratch.path() / "none.pdf").string() + " within 100ms");
}

TEST(CheckGeneratedPdf, AcceptsOnlyPdfsThatAreNotTheMissingFilePage) {
  ScratchDir scratch;
  struct Case {
    const char* name;
    std::string content;
    const char* label;
    std::string error;  // empty when accepted; PATH stands for the file
  };
  // "%PDF-this is no document" gets past the signature and fails at parsing, while the bare four
  // bytes "%PDF" do not even count as a signature.
  const Case cases[] = {
      {"real.pdf", qv::pdf::testing::pdf_with_text("Hello resume"), "pdf preview", ""},
      {"unparsable.pdf", "%PDF-this is no document", "pdf preview",
       "PDF file is invalid: pdf preview produced an unreadable PDF at PATH"},
      {"short.pdf", "%PDF", "pdf export", "pdf export produced a non-PDF file at PATH"},
      {"html.pdf", "<html>not a pdf</html>", "pdf preview",
       "pdf preview produced a non-PDF file at PATH"},
      {"error-page.pdf",
       qv::pdf::testing::pdf_with_text("This site can't be reached net::ERR_FILE_NOT_FOUND"),
       "pdf preview", "pdf preview rendered Chrome's file-not-found error page for PATH"},
  };
  for (const Case& c : cases) {
    const auto path = scratch.path() / c.name;
    write_text_file(path, c.content);
    const auto checked = qv::pdf::check_generated_pdf(path, c.label);
    if (c.error.empty()) {
      ASSERT_TRUE(checked) << c.name << ": " << checked.error();
      EXPECT_EQ(std::string(checked->begin(), checked->end()), c.content);
    } else {
      ASSERT_FALSE(checked) << c.name;
      std::string expected = c.error;
      // Swaps the four letters of PATH for the real path. A row that expects an error has to
      // contain the word, or replace would throw.
      expected.replace(expected.find("PATH"), 4, path.string());
      EXPECT_EQ(checked.error(), expected);
    }
  }
  const auto missing = scratch.path() / "missing.pdf";
  // The export check takes no label, and a file that cannot be read is reported with the system's
  // own reason.
  const auto unreadable = qv::pdf::check_exported_pdf(missing);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(),
            "failed to read generated pdf " + missing.string() + ": No such file or directory");
}

}  // namespace
