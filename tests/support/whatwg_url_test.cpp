// The URL parser against a browser engine's own readings of the same inputs, kept as data
// (tests/fixtures/whatwg_url/cases.json, written by generate.mjs beside it).
#include "support/whatwg_url.h"

#include <gtest/gtest.h>

#include <string>

#include "support/file_text.h"
#include "support/json_reader.h"

namespace {

// Inputs are compared with recorded readings, so a mismatch can lie in the parser or in the
// fixture.
TEST(WhatwgUrl, ReadsEveryCaseAsTheReferenceParserDoes) {
  auto text =
      qv::read_utf8_file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/whatwg_url/cases.json");
  ASSERT_TRUE(text.has_value()) << text.error();
  auto cases = qv::parse_json_text(*text);
  ASSERT_TRUE(cases.has_value()) << cases.error();
  // An empty or cut-down fixture would let the loop below pass with little or nothing compared.
  ASSERT_GT(cases->size(), 50u);
  for (const auto& c : *cases) {
    const std::string input = c["input"].get<std::string>();
    std::optional<qv::url::Url> base;
    if (!c["base"].is_null()) {
      auto parsed_base = qv::url::parse_url(c["base"].get<std::string>());
      ASSERT_TRUE(parsed_base.has_value()) << parsed_base.error();
      base = *parsed_base;
    }
    // A null base in the fixture becomes a null pointer; otherwise the pointer refers to the
    // optional above, which outlives the call.
    const auto parsed = qv::url::parse_url(input, base ? &*base : nullptr);
    // The key's presence alone marks a refused input, and such a case has no parts to compare.
    if (c.contains("failure")) {
      EXPECT_FALSE(parsed.has_value()) << input << " read as " << parsed->href();
      continue;
    }
    ASSERT_TRUE(parsed.has_value()) << input << ": " << parsed.error();
    EXPECT_EQ(parsed->href(), c["href"].get<std::string>()) << input;
    // The parser keeps the scheme without its colon, the fixture with it: "https" against
    // "https:".
    EXPECT_EQ(parsed->scheme + ":", c["protocol"].get<std::string>()) << input;
    if (!parsed->special) continue;
    EXPECT_EQ(parsed->username, c["username"].get<std::string>()) << input;
    EXPECT_EQ(parsed->password, c["password"].get<std::string>()) << input;
    EXPECT_EQ(parsed->host, c["hostname"].get<std::string>()) << input;
    EXPECT_EQ(parsed->path, c["pathname"].get<std::string>()) << input;
  }
}

}  // namespace
