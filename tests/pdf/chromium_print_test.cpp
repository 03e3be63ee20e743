// Prints through the machine's real Chromium: the page size it produces, Chinese text, and
// that no browser process is left once the command has answered.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>

#include "pdf/pdf_print_commands.h"
#include "pdf_test_env.h"
#include "test_support/recording_shell.h"

namespace {

using namespace std::chrono_literals;
using qv::pdf::testing::entries_of;
using qv::pdf::testing::read_text_file;
using qv::pdf::testing::ScopedEnv;
using qv::pdf::testing::ScratchDir;

constexpr const char* kChromium = "/usr/bin/chromium";

// A loaded machine starts Chromium slowly; the limit only matters when something is wrong.
const qv::pdf::PdfRunLimits kRealBrowserLimits{120s, 100ms, 8s, 150ms};

const char* kChineseResume = R"(<!doctype html>
<html lang="zh"><head><meta charset="utf-8">
<style>@page { size: A4; margin: 0 } body { font-family: "Noto Sans CJK SC", sans-serif }</style>
</head><body><h1>张三的简历</h1><p>软件工程师，五年桌面应用经验。</p></body></html>)";

std::string command_output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof(buffer), pipe.get())) {
    output += buffer;
  }
  return output;
}

// Processes whose command line mentions the text (the run's own folders).
std::vector<std::string> processes_mentioning(const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& pid : entries_of("/proc")) {
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string command_line = read_text_file("/proc/" + pid + "/cmdline");
    if (command_line.find(text) != std::string::npos) found.push_back(pid);
  }
  return found;
}

class ChromiumPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << "no " << kChromium;
  }
  qv::test::RecordingShell shell;
  qv::app::AppHandle app{shell};
  ScratchDir scratch;
  ScopedEnv cache{"XDG_CACHE_HOME", (scratch.path() / "cache").string()};
  ScopedEnv browser{"TESSMIRE_DESKTOP_BROWSER_PATH", kChromium};
};

TEST_F(ChromiumPrint, PrintsAChinesePageOnOneA4PageAndLeavesNothingRunning) {
  const auto preview =
      qv::pdf::generate_pdf_preview_within(kChineseResume, app, kRealBrowserLimits);
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(preview->bytes_written, preview->bytes.size());
  EXPECT_TRUE(processes_mentioning(scratch.path().string()).empty());
  EXPECT_TRUE(entries_of(scratch.path() / "cache" / "com.quorvane.desktop" / "exports" / "previews")
                  .empty());

  const auto pdf = scratch.path() / "preview.pdf";
  std::ofstream(pdf, std::ios::binary)
      .write(reinterpret_cast<const char*>(preview->bytes.data()),
             static_cast<std::streamsize>(preview->bytes.size()));
  const std::string info = command_output("pdfinfo '" + pdf.string() + "'");
  std::smatch page_size;
  ASSERT_TRUE(
      std::regex_search(info, page_size, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
      << info;
  // Chromium rounds the page to whole device pixels: A4 comes out as 594.96 x 841.92 pts.
  EXPECT_NEAR(std::stod(page_size[1]), 595.28, 3.0);
  EXPECT_NEAR(std::stod(page_size[2]), 841.89, 3.0);
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+1\n)"))) << info;
  EXPECT_NE(command_output("pdftotext '" + pdf.string() + "' -").find("张三的简历"),
            std::string::npos);
}

TEST_F(ChromiumPrint, ExportWritesThePdfAtTheChosenPath) {
  const auto target = scratch.path() / "out" / "简历";
  const auto exported =
      qv::pdf::write_pdf_export_within(target.string(), kChineseResume, app, kRealBrowserLimits);
  ASSERT_TRUE(exported) << exported.error();
  EXPECT_EQ(exported->file_name, "简历.pdf");
  EXPECT_EQ(read_text_file(target.string() + ".pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(exported->bytes_written, std::filesystem::file_size(target.string() + ".pdf"));
  EXPECT_TRUE(processes_mentioning(scratch.path().string()).empty());
  EXPECT_TRUE(entries_of(scratch.path() / "cache" / "com.quorvane.desktop" / "exports").empty());
}

}  // namespace
