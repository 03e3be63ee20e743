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

TEST(BodyDecoding, FallsBackToMetaThenUtf8WhenTheLabelCannotBeDecoded) {
  const std::string gbk_meta = "<html><head><meta charset=\"gbk\"></head><body>\xB8\xDA\xCE\xBB";
  const DecodingCase cases[] = {
      // A label the standard knows but this build has no converter for.
      {"undecodable label", "caf\xE9", "text/html; charset=iso-8859-16", "caf\xEF\xBF\xBD"},
      {"unknown label", "caf\xE9", "text/plain; charset=x-nothing", "caf\xEF\xBF\xBD"},
      {"undecodable label beside a meta", gbk_meta, "text/html; charset=iso-8859-16",
       "<html><head><meta charset=\"gbk\"></head><body>岗位"},
      {"no media type, a meta", gbk_meta, "", "<html><head><meta charset=\"gbk\"></head><body>岗位"},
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
