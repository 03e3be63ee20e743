// Prints through the machine's real Chromium: the page size it produces, Chinese text, that
// no browser process is left once the command has answered, and that the headless shell the
// print prefers lays out the same page as the full browser.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-font.h>
#include <poppler-page.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <tuple>
#include <utility>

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
constexpr const char* kHeadlessShell = "/usr/bin/chromium-headless-shell";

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
  qv::platform::AppHandle app{shell};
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

// What makes two prints the same page: paper, text, where each word sits (which follows from
// the font it is set in) and the embedded fonts by name and kind.
struct PageFacts {
  int pages = 0;
  double width = 0;
  double height = 0;
  std::string text;
  struct Word {
    std::string text;
    double left, top, right, bottom;
  };
  std::vector<Word> words;
  std::vector<std::string> fonts;
};

std::string utf8_of(const poppler::ustring& text) {
  const poppler::byte_array bytes = text.to_utf8();
  return {bytes.data(), bytes.size()};
}

// A subset font is named "ABCDEF+Family"; the six letters differ from print to print.
std::string font_key(const poppler::font_info& font) {
  std::string name = font.name();
  if (name.size() > 7 && name[6] == '+') name.erase(0, 7);
  return name + " type " + std::to_string(font.type()) + (font.is_embedded() ? " embedded" : "");
}

PageFacts page_facts(const std::vector<std::uint8_t>& bytes) {
  PageFacts facts;
  std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  if (!document) return facts;
  facts.pages = document->pages();
  std::unique_ptr<poppler::page> page(document->create_page(0));
  if (!page) return facts;
  facts.width = page->page_rect().width();
  facts.height = page->page_rect().height();
  facts.text = utf8_of(page->text());
  for (const poppler::text_box& box : page->text_list()) {
    const poppler::rectf area = box.bbox();
    facts.words.push_back(
        {utf8_of(box.text()), area.left(), area.top(), area.right(), area.bottom()});
  }
  std::sort(facts.words.begin(), facts.words.end(), [](const auto& a, const auto& b) {
    return std::tie(a.top, a.left, a.text) < std::tie(b.top, b.left, b.text);
  });
  for (const poppler::font_info& font : document->fonts()) facts.fonts.push_back(font_key(font));
  std::sort(facts.fonts.begin(), facts.fonts.end());
  return facts;
}

// Resume pages as the interface prints them, in both languages of the interface: the
// template stacks name installed faces for Latin and Chinese text before the generic family,
// whose per-script defaults differ between the shell and the full browser.
struct PrintCase {
  const char* name;
  const char* language;
  const char* family;
  const char* body;
};

constexpr const char* kSansStack = "Roboto, 'WenQuanYi Micro Hei', sans-serif";
constexpr const char* kSerifStack = "'Noto Serif', 'AR PL UMing CN', serif";
constexpr const char* kMonoStack = "'JetBrains Mono', 'WenQuanYi Micro Hei Mono', monospace";

const PrintCase kSamePageCases[] = {
    {"english sans", "en", kSansStack,
     "<h1>Jane Doe</h1><h2>Experience</h2><p>Senior engineer at Bluewhale, 2021 – 2024.</p>"
     "<ul><li>Tripled payment throughput</li><li>Led a team of five</li></ul>"},
    {"english serif", "en", kSerifStack,
     "<h1>Jane Doe</h1><h2>Education</h2><p>MSc Computer Science, 2019.</p>"},
    {"chinese sans", "zh", kSansStack,
     "<h1>李雷</h1><h2>工作经历</h2><p>蓝鲸科技 · 后端工程师 2021-07 – 2023-05</p>"
     "<ul><li>负责高并发支付系统的设计与交付</li><li>吞吐提升 3 倍</li></ul>"},
    {"chinese serif", "zh-CN", kSerifStack,
     "<h1>Jane 李雷</h1><h2>教育经历</h2><p>MSc 计算机科学 2019</p>"},
    {"chinese mono", "zh", kMonoStack, "<h1>李雷</h1><p><b>技能</b>：Go、Kafka、PostgreSQL</p>"},
};

std::string print_page_html(const PrintCase& page) {
  return fmt::format(
      R"(<!doctype html><html lang="{}"><head><meta charset="utf-8"><style>@page {{ size: A4; )"
      R"(margin: 0 }} .resume-export {{ font-family: {} !important; font-synthesis: style; )"
      R"(padding: 24px }})"
      R"(</style></head><body><div class="resume-export">{}</div></body></html>)",
      page.language, page.family, page.body);
}

void expect_same_page(const PageFacts& actual, const PageFacts& expected) {
  ASSERT_EQ(expected.pages, 1);
  EXPECT_EQ(actual.pages, 1);
  EXPECT_NEAR(actual.width, expected.width, 0.01);
  EXPECT_NEAR(actual.height, expected.height, 0.01);
  EXPECT_EQ(actual.text, expected.text);
  EXPECT_EQ(actual.fonts, expected.fonts);
  ASSERT_EQ(actual.words.size(), expected.words.size());
  for (std::size_t index = 0; index < expected.words.size(); ++index) {
    const auto& want = expected.words[index];
    const auto& got = actual.words[index];
    EXPECT_EQ(got.text, want.text);
    for (const auto& [mine, theirs] : {std::pair{got.left, want.left},
                                       {got.top, want.top},
                                       {got.right, want.right},
                                       {got.bottom, want.bottom}}) {
      EXPECT_NEAR(mine, theirs, 0.05) << want.text;
    }
  }
}

// The print as the commands make it, with the browser they find (the headless shell), is the
// full browser's page, in Chinese as in English.
TEST_F(ChromiumPrint, WhicheverBrowserIsFoundThePageIsTheFullBrowsers) {
  if (!std::filesystem::exists(kHeadlessShell)) GTEST_SKIP() << "no " << kHeadlessShell;
  for (const PrintCase& page : kSamePageCases) {
    SCOPED_TRACE(page.name);
    const std::string html = print_page_html(page);
    const auto full = qv::pdf::generate_pdf_preview_within(html, app, kRealBrowserLimits);
    ASSERT_TRUE(full) << full.error();
    std::optional<qv::pdf::PdfPreviewResult> found;
    {
      const ScopedEnv no_browser_named{"TESSMIRE_DESKTOP_BROWSER_PATH", std::nullopt};
      const ScopedEnv no_chrome_named{"CHROME_PATH", std::nullopt};
      const ScopedEnv no_path_named{"BROWSER_PATH", std::nullopt};
      auto printed = qv::pdf::generate_pdf_preview_within(html, app, kRealBrowserLimits);
      ASSERT_TRUE(printed) << printed.error();
      found = std::move(*printed);
    }
    expect_same_page(page_facts(found->bytes), page_facts(full->bytes));
  }
}

}  // namespace
