// The public-address guard by the address text, and by the address about to be connected to.
#include "jobs/public_address_guard.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <string>

namespace {

using qv::jobs::check_connect_address;
using qv::jobs::check_public_page_url;

constexpr const char* kOk = "";
constexpr const char* kMalformed = "链接格式不正确，请粘贴完整的 http(s) 地址。";
constexpr const char* kLogin = "请使用不含登录信息的公开 HTTP(S) 公告链接。";
constexpr const char* kLocal = "该地址不是公开网页，请直接粘贴公告正文。";

TEST(PublicAddressGuard, RefusesLocalNamesLoginDataAndNonPublicLiteralsByText) {
  const std::pair<std::string, const char*> cases[] = {
      {"http://localhost/", kLocal},
      {"http://LOCALHOST./x", kLocal},
      {"http://localhost:8080/", kLocal},
      {"http://api.localhost/", kLocal},
      {"http://printer.local/", kLocal},
      {"http://db.internal./", kLocal},
      {"http://intranet/", kLocal},
      {"http://127.1/", kLocal},
      {"http://0x7f.1/", kLocal},
      {"http://2130706433/", kLocal},
      {"http://0177.0.0.1/", kLocal},
      {"http://192.168.1.10/", kLocal},
      {"http://10.0.0.5/", kLocal},
      {"http://169.254.1.1/", kLocal},
      {"http://0.0.0.0/", kLocal},
      {"http://100.127.0.1/", kLocal},
      {"http://172.31.255.255/", kLocal},
      {"http://198.18.0.1/", kLocal},
      {"http://192.0.0.8/", kLocal},
      {"http://224.0.0.1/", kLocal},
      {"http://255.255.255.255/", kLocal},
      {"http://[::1]/", kLocal},
      {"http://[2001:db8::1]/", kLocal},
      {"http://[::ffff:192.168.1.1]/", kLocal},
      {"http://user@example.com/", kLogin},
      {"http://:secret@example.com/", kLogin},
      {"ftp://example.com/", kMalformed},
      {"/just/a/path", kMalformed},
      {"", kMalformed},
      {"http://", kMalformed},
      {"http://172.32.0.1/", kOk},
      {"http://100.128.0.1/", kOk},
      {"http://203.0.113.7/", kOk},
      {"https://jobs.example.com/a?b", kOk},
      {"http://local/", kLocal},
      {"https://xn--fsqu00a.xn--0zwm56d/", kOk},
  };
  for (const auto& [url, expected] : cases) {
    const auto checked = check_public_page_url(url);
    if (std::string(expected).empty()) {
      EXPECT_TRUE(checked.has_value()) << url << ": " << checked.error();
    } else {
      ASSERT_FALSE(checked.has_value()) << url;
      EXPECT_EQ(checked.error(), expected) << url;
    }
  }
  std::array<char, 256> name{};
  ASSERT_EQ(gethostname(name.data(), name.size() - 1), 0);
  const std::string own = std::string("http://") + name.data() + "/";
  EXPECT_FALSE(check_public_page_url(own).has_value()) << own;
  EXPECT_EQ(check_public_page_url("HTTP://Example.COM")->href(), "http://example.com/");
}

TEST(PublicAddressGuard, ChecksTheAddressAboutToBeConnectedTo) {
  const std::pair<const char*, bool> v4[] = {
      {"203.0.113.7", true},  {"172.32.0.1", true},    {"8.8.8.8", true},
      {"127.0.0.1", false},   {"10.1.2.3", false},     {"172.16.0.1", false},
      {"192.168.0.1", false}, {"169.254.9.9", false},  {"100.64.0.1", false},
      {"0.1.2.3", false},     {"198.19.255.1", false}, {"192.0.0.1", false},
      {"239.1.1.1", false},   {"240.0.0.1", false},    {"255.255.255.255", false},
  };
  for (const auto& [text, allowed] : v4) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ASSERT_EQ(inet_pton(AF_INET, text, &address.sin_addr), 1);
    EXPECT_EQ(check_connect_address(reinterpret_cast<const sockaddr&>(address)).has_value(),
              allowed)
        << text;
  }
  const std::pair<const char*, bool> v6[] = {
      {"2001:db8::1", true},
      {"2606:4700::1111", true},
      {"::1", false},
      {"::", false},
      {"fe80::1", false},
      {"fd00::1", false},
      {"ff02::1", false},
      {"::ffff:10.0.0.1", false},
      {"::ffff:8.8.8.8", true},
      {"64:ff9b::7f00:1", false},
      {"64:ff9b::808:808", true},
      {"64:ff9b:1::a00:1", false},
  };
  for (const auto& [text, allowed] : v6) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, text, &address.sin6_addr), 1);
    EXPECT_EQ(check_connect_address(reinterpret_cast<const sockaddr&>(address)).has_value(),
              allowed)
        << text;
  }
}

}  // namespace
