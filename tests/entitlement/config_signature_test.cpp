// The configuration signature: the canonical text the platform signs, and every verdict in the
// order it is tested, with the strict checks a lenient Ed25519 verifier would let through.
#include "entitlement/config_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <string>
#include <vector>

#include "entitlement/device_key.h"
#include "support/json_reader.h"

namespace qv::entitlement {
namespace {

JsonValue parsed(std::string_view text) { return parse_json_text(text).value(); }

TEST(ConfigCanonicalText, SortsAtEveryDepthAndEscapesOnlyWhatJsonNeeds) {
  struct Case {
    std::string received;
    std::string canonical;
  };
  const std::vector<Case> cases = {
      {R"({ "b" : 1, "a" : { "z" : [3, 2], "y" : null } })", R"({"a":{"y":null,"z":[3,2]},"b":1})"},
      {R"({"k":1,"k":2})", R"({"k":2})"},  // the last of a repeated name
      {R"({"é":1,"z":2,"Z":3})", R"({"Z":3,"z":2,"é":1})"},  // byte order, UTF-8
      {R"({"s":"a\tb\"c/d\u00e9\u0001\u007f"})", "{\"s\":\"a\\tb\\\"c/d\xC3\xA9\\u0001\x7F\"}"},
      {R"(["\b\f\n\r\\"])", R"(["\b\f\n\r\\"])"},
      {R"({"n":-12,"u":18446744073709551615,"t":true,"f":false})",
       R"({"f":false,"n":-12,"t":true,"u":18446744073709551615})"},
      {"{}", "{}"},
      {"[]", "[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canonical_config_text(parsed(c.received)).value(), c.canonical) << c.received;
  }
  EXPECT_FALSE(canonical_config_text(JsonValue{{"s", std::string("\xFF")}}));
}

struct Signer {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key{};

  Signer() {
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(public_key.data(), secret_key.data());
  }
  std::string key_text() const {
    return base64_standard({reinterpret_cast<const char*>(public_key.data()), public_key.size()});
  }
  std::string signature_bytes(std::string_view canonical) const {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(canonical.data()),
                         canonical.size(), secret_key.data());
    return signature;
  }
  std::string sign(std::string_view canonical) const {
    return base64_standard(signature_bytes(canonical));
  }
};

TEST(ConfigSignature, VerdictsInTheirOrder) {
  const Signer signer;
  const JsonValue payload = parsed(R"({"apiBaseUrl":"https://a.example","x":[1]})");
  const std::string good = signer.sign(R"({"apiBaseUrl":"https://a.example","x":[1]})");
  const std::string key = signer.key_text();
  // The identity point: a key of small order.
  std::string small_order(32, '\0');
  small_order[0] = 1;
  // 0xFF…7F is no canonical encoding of a field element.
  std::string off_curve(32, '\xFF');
  off_curve[31] = 0x7F;

  struct Case {
    std::string key;
    std::string signature;
    std::string_view verdict;
  };
  const std::vector<Case> cases = {
      {"", good, "客户端未内置配置签名公钥，已忽略远程配置"},
      {" \n ", "", "客户端未内置配置签名公钥，已忽略远程配置"},
      {key, "", "服务端未签名，已忽略"},
      {"not base64!", good, "内置公钥格式错误"},
      {base64_standard(std::string(31, 'k')), good, "内置公钥长度错误"},
      {base64_standard(small_order), good, "内置公钥不合法"},
      {base64_standard(off_curve), good, "内置公钥不合法"},
      {key, " " + good, "签名格式错误"},  // the signature is not trimmed
      {key, good.substr(0, good.size() - 2), "签名格式错误"},
      {key, base64_standard(std::string(63, 's')), "签名长度错误"},
      {key, signer.sign(R"({"apiBaseUrl":"https://a.example ","x":[1]})"), "签名校验失败，可能被篡改"},
      {"  " + key + "\n", good, "签名校验通过"},
  };
  for (const Case& c : cases) {
    const ConfigVerdict verdict = verify_config_signature(payload, c.signature, c.key);
    EXPECT_EQ(verdict.verdict, c.verdict) << c.key << " / " << c.signature;
    EXPECT_EQ(verdict.verified, c.verdict == kConfigVerifiedVerdict);
  }
}

TEST(ConfigSignature, MembersReorderedOnTheWayStillVerify) {
  const Signer signer;
  const std::string signature = signer.sign(R"({"a":{"b":2,"c":"é/\t"},"d":[true,null]})");
  const JsonValue reordered = parsed("{ \"d\" : [ true , null ],\n \"a\" : {\"c\":\"é/\\t\",\"b\":2}}");
  EXPECT_TRUE(verify_config_signature(reordered, signature, signer.key_text()).verified);
}

// S + L verifies under a verifier that reduces S, and an R of small order lets a forger pick
// R freely: both are refused.
TEST(ConfigSignature, NonCanonicalHalvesAreRefused) {
  const Signer signer;
  const JsonValue payload = parsed(R"({"v":1})");
  std::string signature = signer.signature_bytes(R"({"v":1})");
  ASSERT_TRUE(verify_config_signature(payload, base64_standard(signature), signer.key_text()).verified);

  // L, the order of the group, little-endian.
  const std::array<unsigned char, 32> order = {
      0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
  std::string raised = signature;
  unsigned carry = 0;
  for (std::size_t i = 0; i < 32; ++i) {
    const unsigned sum = static_cast<unsigned char>(raised[32 + i]) + order[i] + carry;
    raised[32 + i] = static_cast<char>(sum & 0xFF);
    carry = sum >> 8;
  }
  std::string small_r = signature;
  std::fill(small_r.begin(), small_r.begin() + 32, '\0');
  small_r[0] = 1;
  for (const std::string& forged : {raised, small_r}) {
    EXPECT_EQ(verify_config_signature(payload, base64_standard(forged), signer.key_text()).verdict,
              "签名校验失败，可能被篡改");
  }
}

}  // namespace
}  // namespace qv::entitlement
