// Signed requests: the canonical text and signature computed independently here, the header
// rules, and what the platform double accepts or refuses.
#include "entitlement/signed_request.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <memory>

#include "doubles/loopback_server.h"
#include "doubles/platform_double.h"
#include "entitlement/device_key.h"

namespace qv::entitlement {
namespace {

// Checks request signing against text and signatures worked out directly with libsodium, and
// against a platform double that answers over HTTP. Devices come from device_at and share one
// fixed seed, bytes 1 to 32, so a test can derive the same key again to verify or register it.
// build_signed_platform_request turns a PlatformRequest into a finished http::Request,
// execute_platform_request sends that as it stands, and send_platform_request takes a request
// through both stages; the split lets a test alter or repeat a signed request.
std::string seed_bytes() {
  std::string seed(32, '\0');
  for (int i = 0; i < 32; ++i) seed[static_cast<std::size_t>(i)] = static_cast<char>(i + 1);
  return seed;
}

// The key is dereferenced unchecked, which holds only while seed_bytes returns a full 32-byte
// seed. id may be absent, which one test uses to see what X-Device-Id then carries.
SharedVerifiedDevice device_at(const std::string& base_url, std::optional<std::string> id) {
  DeviceIdentity record;
  record.install_id = "6f1c0a8e-3b7d-4c2e-9a55-0d4e2b1f7c93";
  record.hw_hash = std::string(64, 'a');
  record.device_id = std::move(id);
  return std::make_shared<const VerifiedDevice>(
      VerifiedDevice{record, base_url, *signing_key_from_seed(seed_bytes())});
}

// Names are compared with exact case and the first match wins. The marker keeps a missing header
// apart from one sent with an empty value, a difference the check of a device without an id
// depends on.
std::string header_of(const http::Request& request, std::string_view name) {
  for (const auto& header : request.headers) {
    if (header.name == name) return header.value;
  }
  return "<absent>";
}

TEST(SignedRequest, CanonicalTextAndSignatureMatchAnIndependentComputation) {
  // sodium_init returns 1 when the library is already initialised, so only a negative value is a
  // failure.
  ASSERT_GE(sodium_init(), 0);
  const std::string body = R"({"a":1})";
  const std::string text =
      canonical_request_text("dev-1", "POST", "/v1/ticket", std::string(32, 'f'), 1700000000123, body);

  unsigned char digest[32];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(body.data()), body.size());
  // 32 digest bytes give 64 hex digits, and sodium_bin2hex adds a terminating zero.
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  // Six fields are joined by single newlines with none at the end, and the body enters only as its
  // lowercase SHA-256. Another order, separator or letter case would give a different signature.
  EXPECT_EQ(text, "dev-1\nPOST\n/v1/ticket\n" + std::string(32, 'f') + "\n1700000000123\n" + hex);
  // An empty body still fills the last line, with the hash of zero bytes, so the number of lines
  // does not change.
  EXPECT_EQ(canonical_request_text("d", "GET", "/p", "n", 5, ""),
            "d\nGET\n/p\nn\n5\n"
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  unsigned char public_key[32];
  unsigned char secret_key[64];
  const std::string seed = seed_bytes();
  // Ed25519 signing is deterministic: the same seed and text give the same 64 bytes, which is what
  // allows an exact comparison below instead of a verification.
  crypto_sign_seed_keypair(public_key, secret_key, reinterpret_cast<const unsigned char*>(seed.data()));
  unsigned char signature[64];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), secret_key);
  // Base64 turns each started group of 3 bytes into 4 characters: 64 bytes make 22 groups, so 88
  // characters plus the terminating zero. The 32-byte public key makes 11 groups, so 44.
  char expected[89];
  sodium_bin2base64(expected, sizeof expected, signature, sizeof signature,
                    sodium_base64_VARIANT_ORIGINAL);
  const auto key = signing_key_from_seed(seed);
  ASSERT_TRUE(key);
  EXPECT_EQ(sign_base64(*key, text), expected);
  EXPECT_EQ(std::string(expected).size(), 88u);
  EXPECT_EQ(public_key_base64(*key).size(), 44u);
}

TEST(SignedRequest, HeadersBodyAndQueryFollowTheRules) {
  // The lower-case method must come out as POST, the spelling that is also signed. Query values
  // are form-encoded, so the space becomes + and the & becomes %26 instead of starting another
  // parameter.
  PlatformRequest request{device_at("https://platform.test", "dev-1"), platform_http_client(),
                          "post", "/v1/account/ledger", {{"page", "2"}, {"kind", "a b&c"}}};
  auto built = build_signed_platform_request(request);
  ASSERT_TRUE(built) << built.error().message;
  EXPECT_EQ(built->url, "https://platform.test/v1/account/ledger?page=2&kind=a+b%26c");
  EXPECT_EQ(built->method, "POST");
  ASSERT_EQ(built->headers.size(), 4u) << "an empty POST has no Content-Type";
  EXPECT_EQ(built->headers[0].name, "X-Device-Id");
  EXPECT_EQ(built->headers[1].name, "X-Nonce");
  EXPECT_EQ(built->headers[2].name, "X-Timestamp");
  EXPECT_EQ(built->headers[3].name, "X-Signature");
  EXPECT_EQ(built->redirects, http::RedirectPolicy::refuse) << "even on the http client";

  // The nonce and timestamp are made during the build, so the signed text can only be rebuilt from
  // the headers; the path goes in without its query. If the timestamp header were missing,
  // std::stoll would throw on the marker text.
  const std::string canonical =
      canonical_request_text("dev-1", "POST", "/v1/account/ledger", header_of(*built, "X-Nonce"),
                             std::stoll(header_of(*built, "X-Timestamp")), "");
  const auto signature = decode_base64_standard(header_of(*built, "X-Signature"));
  const auto key = signing_key_from_seed(seed_bytes());
  ASSERT_TRUE(signature);
  EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                        reinterpret_cast<const unsigned char*>(canonical.data()),
                                        canonical.size(), key->public_key.data()),
            0);

  // The caller's headers follow the four signing headers, and Content-Type comes last, added
  // because there is now a body.
  request.body = R"({"x":1})";
  request.headers = {{"Accept", "text/event-stream"}};
  auto with_body = build_signed_platform_request(request);
  ASSERT_TRUE(with_body);
  ASSERT_EQ(with_body->headers.size(), 6u);
  EXPECT_EQ(with_body->headers[4].name, "Accept");
  EXPECT_EQ(with_body->headers[5].name, "Content-Type");
  EXPECT_EQ(with_body->headers[5].value, "application/json");
  // The nonce belongs to the build, not to the PlatformRequest, so reusing the object yields a
  // fresh one.
  EXPECT_NE(header_of(*built, "X-Nonce"), header_of(*with_body, "X-Nonce"));

  request.device = device_at("https://platform.test", std::nullopt);
  EXPECT_EQ(header_of(*build_signed_platform_request(request), "X-Device-Id"), "");
}

TEST(SignedRequest, UnbuildableRequestsFailBeforeAnythingIsSent) {
  struct Case {
    std::string base;
    std::vector<http::Header> headers;
    std::string message_start;
    // Last and defaulted, so that rows about the address or the extra headers can leave it out.
    std::string device_id = "d";
  };
  // The explicit length 4 keeps the zero byte inside the id, where a plain C string would end. The
  // ftp row shows that a loopback host excuses plain http, not other schemes.
  const std::vector<Case> cases = {
      {"https://platform.test", {{"X-Extra", "a\r\nInjected: 1"}}, "invalid HTTP header value"},
      {"https://platform.test", {}, "invalid HTTP header value for X-Device-Id",
       "dv-inj\r\nX-Injected: yes"},
      {"https://platform.test", {}, "invalid HTTP header value for X-Device-Id", "dv\tx"},
      {"https://platform.test", {}, "invalid HTTP header value for X-Device-Id",
       std::string("dv\0x", 4)},
      {"https://platform.test", {{"X-Ticket", "tkt-1\x7f"}}, "invalid HTTP header value for X-Ticket"},
      {"https://platform.test", {{"X-Ticket", "tkt-1\x1b[2J"}}, "invalid HTTP header value"},
      {"https://platform.test", {{"Bad Name", "v"}}, "invalid HTTP header name"},
      {"http://platform.example", {}, "平台地址必须使用 https://（仅本机回环地址可用 http://）"},
      {"ftp://127.0.0.1", {}, "平台地址必须使用 https://"},
  };
  for (const Case& c : cases) {
    PlatformRequest request{device_at(c.base, c.device_id), platform_http_client(), "GET",
                            "/v1/x", {}, std::nullopt, c.headers};
    // Getting request_build_error from the sending function, not network_error, shows that the
    // refusal came before the transport. Status 0 goes with having no HTTP reply.
    auto built = send_platform_request(request);
    ASSERT_FALSE(built) << c.base;
    EXPECT_EQ(built.error().code, "request_build_error");
    EXPECT_EQ(built.error().status, 0);
    EXPECT_TRUE(built.error().message.starts_with(c.message_start)) << built.error().message;
  }
  for (const char* allowed : {"http://127.0.0.1:9", "http://127.8.9.10", "http://[::1]:9",
                              "http://localhost:9", "https://example.com"}) {
    PlatformRequest request{device_at(allowed, "d"), platform_http_client(), "GET", "/v1/x"};
    EXPECT_TRUE(build_signed_platform_request(request)) << allowed;
  }
}

struct DoubleDevice {
  // platform must be declared first, as device takes its address from it. The constructor then
  // registers the public half of the device's own key, which the double needs to check its
  // signatures.
  test::PlatformDouble platform;
  SharedVerifiedDevice device = device_at(platform.base_url(), "dev-known");
  DoubleDevice() {
    platform.add_device({"dev-known", "usr-known", public_key_base64(device->signing_key), 1500});
  }
};

TEST(SignedRequest, TheDoubleVerifiesSignaturesAndRefusesAChangedByteOrARepeatedNonce) {
  DoubleDevice fixture;
  PlatformRequest request{fixture.device, platform_recovery_client(), "GET", "/v1/device/me"};
  auto reply = send_platform_request(request);
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->status, 200) << reply->body;

  request.method = "POST";
  request.body = R"({"scope":"chat"})";
  // Built once and kept, since send_platform_request would sign anew with another nonce and
  // nothing would be repeated.
  auto built = build_signed_platform_request(request);
  ASSERT_TRUE(built);
  http::Request tampered = *built;
  // Index 2 is the s of scope, after the brace and the quote. The length stays the same and the
  // headers still carry the signature over the original body's hash.
  tampered.body[2] = 'S';
  auto refused = execute_platform_request(tampered);
  // A refusal is still a completed exchange, so the result holds a reply, and platform_http_error
  // reads the code out of it.
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(platform_http_error(*refused).code, "bad_signature");

  // The tampered request carried this same nonce, yet the genuine one gets 200: the double does
  // not count a nonce as used when the signature fails. The second identical request then gets
  // 409.
  auto first = execute_platform_request(*built);
  auto repeated = execute_platform_request(*built);
  ASSERT_TRUE(first && repeated);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(repeated->status, 409);
  EXPECT_EQ(platform_http_error(*repeated).code, "nonce_reused");
}

TEST(SignedRequest, RedirectsAreNeverFollowedAndAnEmptyPostCarriesNoContentType) {
  DoubleDevice fixture;
  test::PlatformDouble elsewhere;
  // A 307 asks the client to repeat the same method and body at the new address, so following it
  // would show up in the request log of elsewhere.
  fixture.platform.set_fault("/v1/account/me",
                             {.status = 307, .body = "", .location = elsewhere.base_url() + "/steal"});
  PlatformRequest request{fixture.device, platform_http_client(), "POST", "/v1/account/me",
                          {}, R"({"secret":1})"};
  auto reply = send_platform_request(request);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 307);
  EXPECT_EQ(elsewhere.requests().size(), 0u) << "neither signature nor body left for another host";

  // The fault sits on /v1/account/me, so the path changes along with the body. The method stays
  // POST, and the last log entry is the request just sent.
  request.body.reset();
  request.path = "/v1/device/me";
  ASSERT_TRUE(send_platform_request(request));
  const auto logged = fixture.platform.requests().back();
  EXPECT_EQ(logged.method, "POST");
  EXPECT_FALSE(logged.has("content-type")) << logged.header("content-type");
}

// The address passes the build checks, so this failure comes from the connection. Unlike an HTTP
// error status it leaves no reply, and the result itself holds the error.
TEST(SignedRequest, TransportFailuresAreNetworkErrors) {
  PlatformRequest request{device_at(test::PlatformDouble::dead_base_url(), "d"),
                          platform_recovery_client(), "GET", "/v1/device/me"};
  auto reply = send_platform_request(request);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().code, "network_error");
  EXPECT_TRUE(reply.error().message.starts_with("网络请求失败：")) << reply.error().message;
}

}  // namespace
}  // namespace qv::entitlement
