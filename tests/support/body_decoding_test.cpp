// Decoding of fetched bodies: whatever the label says, the text handed on is valid UTF-8.
#include "support/body_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8.h"
#include "test_support/postings_in_charsets.h"

namespace {

using qv::support::decode_body;
using qv::support::decode_text_file;
using qv::support::mostly_unreadable;

using qv::test::encoded_in;

// One row of the fallback test. The name appears only in failure messages, and expected holds the
// UTF-8 text that decode_body must return for these bytes under this content type.
struct DecodingCase {
  const char* name;
  std::string bytes;
  const char* content_type;
  std::string expected;
};

// Pins the order in which an encoding is sought when the label names none that is known: a meta
// tag where the type is HTML or absent, then a guess from the bytes, then UTF-8 with replacement
// characters for whatever does not fit.
TEST(BodyDecoding, FallsBackToMetaThenTheBytesThenUtf8WhenNoLabelServes) {
  const std::string gbk_meta = "<html><head><meta charset=\"gbk\"></head><body>\xB8\xDA\xCE\xBB";
  // Each pass of the loop adds 11 characters in 22 bytes, so the guess from the bytes has 440
  // bytes of GBK to work on.
  std::string gbk_duties;  // "岗位职责：负责数据分析" in GBK, long enough to be recognised
  std::string duties;
  for (int i = 0; i < 20; ++i) {
    gbk_duties +=
        "\xB8\xDA\xCE\xBB\xD6\xB0\xD4\xF0\xA3\xBA\xB8\xBA\xD4\xF0\xCA\xFD\xBE\xDD\xB7\xD6\xCE\xF6";
    duties += "岗位职责：负责数据分析";
  }
  // Bytes no encoding explains.
  const std::string noise = "\x80\x81\xFE\xFD\xFF";
  // In the last row the label utf-8 wins and the meta is plain text, so the GBK bytes B8 DA CE BB
  // FF are read as UTF-8: B8 and DA fit nothing and become one replacement each, CE BB happens to
  // be a valid pair and stays, and FF becomes a third replacement. In the noise row five bytes
  // likewise give five replacements.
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
    // Checked apart from the comparison, so that a mistake in an expected text cannot let invalid
    // UTF-8 pass.
    EXPECT_TRUE(qv::support::is_valid_utf8(text)) << c.name;
  }
}

// The first check takes letters and the euro sign at places where ISO-8859-16 differs from
// ISO-8859-1. The second shows that bytes 80 to A0 keep their number as code point, so 80 becomes
// U+0080, written C2 80.
TEST(BodyDecoding, DecodesIso885916ByItsOwnTable) {
  EXPECT_EQ(decode_body("\xA1\xA2\xC3\xAA\xBA\xDE\xFE\xA4", "text/plain; charset=iso-8859-16"),
            "ĄąĂȘșȚț€");
  EXPECT_EQ(decode_body("A\x80\x9F\xA0", "text/plain; charset=iso-8859-16"),
            "A\xC2\x80\xC2\x9F\xC2\xA0");
}

TEST(BodyDecoding, CallsATextMostlyOfReplacementCharactersUnreadable) {
  const std::string replacement = "\xEF\xBF\xBD";
  std::string garbled = "<html><body>";
  // Gives 550 replacements among 1112 characters, just under half, and the text must still count
  // as unreadable.
  for (int i = 0; i < 550; ++i) garbled += replacement + "a";
  std::string chinese_with_strays;
  for (int i = 0; i < 400; ++i) chinese_with_strays += "岗位";
  // Four strays after 800 good characters must not condemn the text.
  chinese_with_strays += replacement + replacement + replacement + replacement;
  // The share of damage decides, not its mere presence: 3 replacements among 7 characters are too
  // many, 2 among 8 are not. Text can also be unreadable without any replacement character, as
  // with raw escape sequences, NUL after each letter, or GB18030 read as windows-1252. The NUL row
  // passes its length of 24, because a plain literal would end at the first NUL.
  const std::pair<std::string, bool> cases[] = {
      {garbled, true},
      {"岗位" + replacement + replacement + replacement + "职责", true},
      {chinese_with_strays, false},
      {"ok " + replacement + replacement + " ok", false},
      {std::string(1000, 'x'), false},
      {"\xFF\xFE\xFD broken bytes", true},
      {replacement, true},
      {"\x1B$B8=:_$N\x1B(B \x1B$BE9J^\x1B(B \x1B$B6H<T\x1B(B", true},
      {std::string("<\0h\0t\0m\0l\0>\0<\0b\0o\0d\0y\0>\0", 24), true},
      {decode_body(encoded_in("王小明，电话：13912345678，负责数据分析", "GB18030"),
                   "text/plain; charset=windows-1252"),
       true},
      {"José Müller, café manager in Zürich: façade, crème brûlée, ½ day", false},
  };
  for (const auto& [text, unreadable] : cases) {
    EXPECT_EQ(mostly_unreadable(text), unreadable) << text.substr(0, 40);
  }
}

// A file from disk comes with no label, so the encoding has to be found from the bytes alone. The
// result is either the whole text or an error, never a partly garbled text.
TEST(TextFileDecoding, ReadsTheEncodingsUsersSaveFilesInAndRefusesWhatNoneReads) {
  const std::string chinese =
      "# 王小明\n电话：13912345678 | 邮箱：wxm@example.com\n工作经历：负责数据分析与报表系统设计\n";
  const std::string traditional =
      "# 陳大文\n電話：0912345678\n工作經歷：負責資料分析與報表系統設計，帶領團隊完成專案\n";
  const std::string japanese =
      "# 山田太郎\n電話：090-1234-5678\n職務経歴：データ分析とレポートの設計を担当しました\n";
  const std::string latin =
      "# José Müller\nCafé manager in Zürich: façade, crème brûlée, naïve résumé\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8", chinese, chinese},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + chinese, chinese},
      {"GB18030", encoded_in(chinese, "GB18030"), chinese},
      {"Big5", encoded_in(traditional, "BIG5"), traditional},
      {"Shift_JIS", encoded_in(japanese, "SHIFT_JIS"), japanese},
      {"windows-1252", encoded_in(latin, "WINDOWS-1252"), latin},
      {"UTF-16LE with a byte-order mark", "\xFF\xFE" + encoded_in(chinese, "UTF-16LE"), chinese},
      {"UTF-16BE with a byte-order mark", "\xFE\xFF" + encoded_in(chinese, "UTF-16BE"), chinese},
      {"UTF-16LE without one", encoded_in(chinese, "UTF-16LE"), chinese},
      {"UTF-16BE without one", encoded_in(chinese, "UTF-16BE"), chinese},
  };
  // The rows with a byte-order mark expect the text without it, so the mark must be dropped and
  // not handed on as a character.
  for (const auto& c : cases) {
    const auto text = decode_text_file(c.bytes);
    // The streamed error is evaluated only when the assertion fails, which is the one case in
    // which the result holds an error.
    ASSERT_TRUE(text.has_value()) << c.name << ": " << text.error();
    EXPECT_EQ(*text, c.text) << c.name;
  }
  // The first two rows contain NUL bytes and therefore give their lengths, 14 and 12; without them
  // the strings would stop at the first NUL and test something else.
  const std::string refused[] = {
      std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00\x8B\x1F\xE3\x5A", 14),
      "\x89PNG\r\n\x1A\n" + std::string("\x00\x00\x00\x0DIHDR\x00\x00\x01\x00", 12),
      "\xFD\xFC\x80\x81\x82\x83\x84\x85\x86\xFE\xFF",
  };
  for (const std::string& bytes : refused) {
    const auto text = decode_text_file(bytes);
    ASSERT_FALSE(text.has_value()) << testing::PrintToString(*text);
    // The user sees this sentence, so it is compared in full: it says that the encoding was not
    // recognised, that nothing was imported, and that the file should be saved as UTF-8 and tried
    // again.
    EXPECT_EQ(text.error(),
              "这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 "
              "编码后重试。");
  }
}

}  // namespace
