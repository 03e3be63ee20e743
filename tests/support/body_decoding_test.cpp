// Decoding of fetched bodies: whatever the label says, the text handed on is valid UTF-8.
#include "support/body_decoding.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "support/utf8.h"

namespace {

using qv::support::decode_body;
using qv::support::mostly_unreadable;

struct DecodingCase {
  const char* name;
  std::string bytes;
  const char* content_type;
  std::string expected;
};

TEST(BodyDecoding, FallsBackToMetaThenTheBytesThenUtf8WhenNoLabelServes) {
  const std::string gbk_meta = "<html><head><meta charset=\"gbk\"></head><body>\xB8\xDA\xCE\xBB";
  std::string gbk_duties;  // "岗位职责：负责数据分析" in GBK, long enough to be recognised
  std::string duties;
  for (int i = 0; i < 20; ++i) {
    gbk_duties +=
        "\xB8\xDA\xCE\xBB\xD6\xB0\xD4\xF0\xA3\xBA\xB8\xBA\xD4\xF0\xCA\xFD\xBE\xDD\xB7\xD6\xCE\xF6";
    duties += "岗位职责：负责数据分析";
  }
  // Bytes no encoding explains.
  const std::string noise = "\x80\x81\xFE\xFD\xFF";
  const DecodingCase cases[] = {
      {"unknown label", gbk_duties, "text/plain; charset=x-nothing", duties},
      {"unknown label, bytes unexplained", noise, "text/plain; charset=x-nothing",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"no label, bytes that are not UTF-8", gbk_duties, "text/plain", duties},
      {"no label, UTF-8 bytes", duties, "text/plain", duties},
      {"unknown label beside a meta", gbk_meta, "text/html; charset=x-nothing",
       "<html><head><meta charset=\"gbk\"></head><body>岗位"},
      {"no media type, a meta", gbk_meta, "",
       "<html><head><meta charset=\"gbk\"></head><body>岗位"},
      {"plain text keeps its meta unread", gbk_meta + "\xFF", "text/plain; charset=utf-8",
       "<html><head><meta charset=\"gbk\"></head><body>\xEF\xBF\xBD\xEF\xBF\xBD\xCE\xBB"
       "\xEF\xBF\xBD"},
  };
  for (const DecodingCase& c : cases) {
    const std::string text = decode_body(c.bytes, c.content_type);
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_TRUE(qv::support::is_valid_utf8(text)) << c.name;
  }
}

// The UTF-8 text in another charset, through ICU or, for what ICU lacks, the C library.
std::string encoded(const std::string& text, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  std::vector<char> out(text.size() * 4 + 16);
  const int32_t length =
      ucnv_convert(charset, "UTF-8", out.data(), static_cast<int32_t>(out.size()), text.data(),
                   static_cast<int32_t>(text.size()), &status);
  if (U_SUCCESS(status)) return std::string(out.data(), static_cast<std::size_t>(length));
  iconv_t converter = iconv_open(charset, "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* target = out.data();
  std::size_t out_left = out.size();
  const std::size_t converted = iconv(converter, &in, &in_left, &target, &out_left);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) return {};
  return std::string(out.data(), out.size() - out_left);
}

struct PostingInCharset {
  const char* charset;
  std::string text;
};

// Postings as the sites of each region serve them, labelled in the header, in a meta tag, or not
// at all: each reads back as written, and none holds a replacement character.
TEST(BodyDecoding, ReadsPostingsInEveryCharsetHoweverTheyAreLabelled) {
  const std::string chinese =
      "岗位职责：负责数据分析与报表开发，参与业务指标体系建设，推动数据驱动的决策。"
      "任职要求：本科及以上学历，熟悉 SQL 与 Python，三年以上相关工作经验。工作地点：上海。";
  const std::string traditional =
      "職務內容：負責資料分析與報表開發，參與業務指標體系建設，推動數據驅動的決策。"
      "應徵條件：大學以上學歷，熟悉 SQL 與 Python，三年以上相關工作經驗。工作地點：台北。";
  const std::string japanese =
      "仕事内容：データ分析とレポート開発を担当していただきます。業務指標の設計にも参加します。"
      "応募資格：大学卒業以上、SQL と Python の実務経験が三年以上ある方。勤務地：東京。";
  const std::string romanian =
      "Responsabilități: analiza datelor și dezvoltarea rapoartelor, în echipa de la București. "
      "Cerințe: studii superioare, experiență de trei ani cu SQL și Python; țintă: calitatea "
      "datelor. Oferim: program flexibil, abonament medical și cursuri de formare.";
  const PostingInCharset postings[] = {{"GBK", chinese},
                                       {"GB18030", chinese + "𠀀"},
                                       {"Big5", traditional},
                                       {"Shift_JIS", japanese},
                                       {"ISO-8859-16", romanian}};
  for (const PostingInCharset& posting : postings) {
    const std::string meta = std::string("<meta charset=\"") + posting.charset + "\">";
    const std::string page = "<html><head>" + meta + "</head><body><p>" + posting.text +
                             posting.text + "</p></body></html>";
    const std::string bytes = encoded(page, posting.charset);
    ASSERT_FALSE(bytes.empty()) << posting.charset;
    const std::string unlabelled =
        encoded("<p>" + posting.text + posting.text + "</p>", posting.charset);
    const struct {
      const char* how;
      std::string bytes;
      std::string content_type;
      std::string expected;
    } servings[] = {
        {"header", bytes, std::string("text/html; charset=") + posting.charset, page},
        {"meta", bytes, "text/html", page},
        {"unlabelled", unlabelled, "text/html", "<p>" + posting.text + posting.text + "</p>"},
    };
    for (const auto& serving : servings) {
      const std::string text = decode_body(serving.bytes, serving.content_type);
      EXPECT_EQ(text, serving.expected) << posting.charset << ", " << serving.how;
      EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos)
          << posting.charset << ", " << serving.how;
    }
  }
}

TEST(BodyDecoding, DecodesIso885916ByItsOwnTable) {
  EXPECT_EQ(decode_body("\xA1\xA2\xC3\xAA\xBA\xDE\xFE\xA4", "text/plain; charset=iso-8859-16"),
            "ĄąĂȘșȚț€");
  EXPECT_EQ(decode_body("A\x80\x9F\xA0", "text/plain; charset=iso-8859-16"),
            "A\xC2\x80\xC2\x9F\xC2\xA0");
}

TEST(BodyDecoding, CallsATextMostlyOfReplacementCharactersUnreadable) {
  const std::string replacement = "\xEF\xBF\xBD";
  std::string garbled = "<html><body>";
  for (int i = 0; i < 550; ++i) garbled += replacement + "a";
  std::string chinese_with_strays;
  for (int i = 0; i < 400; ++i) chinese_with_strays += "岗位";
  chinese_with_strays += replacement + replacement + replacement + replacement;
  const std::pair<std::string, bool> cases[] = {
      {garbled, true},
      {"岗位" + replacement + replacement + replacement + "职责", true},
      {chinese_with_strays, false},
      {"ok " + replacement + replacement + " ok", false},
      {std::string(1000, 'x'), false},
      {"\xFF\xFE\xFD broken bytes", true},
  };
  for (const auto& [text, unreadable] : cases) {
    EXPECT_EQ(mostly_unreadable(text), unreadable) << text.substr(0, 40);
  }
}

}  // namespace
