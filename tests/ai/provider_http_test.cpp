/*
 * Checks, as plain tables, the two guards around an API key: masking its encoded forms in text,
 * and deciding which URLs may receive it.
 */
#include "ai/provider_http.h"

#include <gtest/gtest.h>

namespace qv::ai {
namespace {

TEST(ProviderKeyScrubbing, EveryEncodingOfTheKeyIsMasked) {
  // Each symbol in the key is changed by at least one encoding: the form style turns the space
  // into + but keeps *, and JSON escapes only the quote. The prefix k&y+ alone must stay unmasked.
  const std::string key = R"(k&y+="/ z*)";
  const struct {
    std::string text;
    std::string scrubbed;
  } cases[] = {
      {"raw k&y+=\"/ z* end", "raw *** end"},
      {"percent k%26y%2B%3D%22%2F%20z%2A end", "percent *** end"},
      {"lower k%26y%2b%3d%22%2f%20z%2a end", "lower *** end"},
      {"form k%26y%2B%3D%22%2F+z* end", "form *** end"},
      {R"(json {"echo":"k&y+=\"/ z*"})", R"(json {"echo":"***"})"},
      {"twice k&y+=\"/ z*k&y+=\"/ z*", "twice ******"},
      {"other k&y+ stays", "other k&y+ stays"},
  };
  for (const auto& c : cases) EXPECT_EQ(scrub_key(c.text, key), c.scrubbed) << c.text;
  // An empty key has to leave the text alone, since an empty search string matches at every
  // position.
  EXPECT_EQ(scrub_key("no key given", ""), "no key given");
}

TEST(ProviderKeyDestinations, HttpsOrLoopbackOnly) {
  for (const char* url : {"https://api.example.com/v1", "HTTPS://api.example.com", "http://127.0.0.1:8/v1",
                          "http://127.9.9.9", "http://localhost:80/x", "http://[::1]:9/"}) {
    EXPECT_TRUE(check_key_destination(url)) << url;
  }
  // In the second URL the text before @ is user info, so the real host is evil.example.
  for (const char* url : {"http://api.example.com/v1", "http://127.0.0.1@evil.example/", "ftp://127.0.0.1",
                          "api.example.com/v1", "http://128.0.0.1", "http://localhost.evil.example"}) {
    EXPECT_FALSE(check_key_destination(url)) << url;
  }
}

}  // namespace
}  // namespace qv::ai
