// Decoding of fetched bodies: whatever the label says, the text handed on is valid UTF-8.
#include "support/body_decoding.h"

#include <gtest/gtest.h>

#include <string>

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
