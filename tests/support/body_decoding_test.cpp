// Decoding of fetched bodies: whatever the label says, the text handed on is valid UTF-8.
#include "support/body_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8.h"

namespace {

using qv::support::decode_body;

struct DecodingCase {
  const char* name;
  std::string bytes;
  const char* content_type;
  std::string expected;
};

TEST(BodyDecoding, FallsBackToMetaThenTheBytesThenUtf8WhenTheLabelCannotBeDecoded) {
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
      // A label the standard knows but this build has no converter for.
      {"undecodable label", gbk_duties, "text/html; charset=iso-8859-16", duties},
      {"unknown label", gbk_duties, "text/plain; charset=x-nothing", duties},
      {"unknown label, bytes unexplained", noise, "text/plain; charset=x-nothing",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"no label is never guessed", gbk_duties.substr(0, 4), "text/plain",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xCE\xBB"},
      {"undecodable label beside a meta", gbk_meta, "text/html; charset=iso-8859-16",
       "<html><head><meta charset=\"gbk\"></head><body>岗位"},
      {"no media type, a meta", gbk_meta, "",
       "<html><head><meta charset=\"gbk\"></head><body>岗位"},
      {"plain text keeps its meta unread", gbk_meta, "text/plain",
       "<html><head><meta charset=\"gbk\"></head><body>\xEF\xBF\xBD\xEF\xBF\xBD\xCE\xBB"},
  };
  for (const DecodingCase& c : cases) {
    const std::string text = decode_body(c.bytes, c.content_type);
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_TRUE(qv::support::is_valid_utf8(text)) << c.name;
  }
}

}  // namespace
