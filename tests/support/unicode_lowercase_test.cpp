// Full Unicode lower-casing, shared by the analysis types and the skill slugs.
#include "support/unicode_lowercase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(UnicodeLowercase, AppliesTheFullDefaultMapping) {
  const std::pair<std::string, std::string> cases[] = {
      {"JD_Match", "jd_match"},
      {"\u212A", "k"},                               // Kelvin sign
      {"\u0130", "i\u0307"},                         // capital I with dot above: one to two
      {"\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2"},  // final sigma by context
      {"\u1E9E", "\u00DF"},                          // capital sharp s
      {"\uFF2A\uFF24", "\uFF4A\uFF44"},              // full-width letters stay full-width
      {"", ""},
  };
  for (const auto& [text, lowered] : cases) {
    auto result = qv::support::lowercase_unicode(text);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, lowered) << text;
  }
}

}  // namespace
