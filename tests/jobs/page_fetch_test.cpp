// The guarded page fetch against page servers on public-looking addresses. These need the
// private network that tests/jobs/run_in_private_network.sh sets up and skip themselves outside
// it: there 203.0.113.7 (also "public.example"), 172.32.0.1 and the private 10.0.0.5 (also
// "sneaky.example") sit on a host of their own behind a virtual link.
#include "jobs/page_fetch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "doubles/public_page_server.h"
#include "jobs/public_address_guard.h"
#include "test_support/postings_in_charsets.h"

namespace {

using qv::jobs::fetch_public_page;
using qv::jobs::PageFetchLimits;
using qv::test::PublicPageServer;
using namespace std::chrono_literals;

constexpr const char* kNotPublic = "该地址不是公开网页，请直接粘贴公告正文。";
constexpr const char* kTooSlow = "这个页面响应太慢，请稍后重试，或直接粘贴公告正文。";

// The failure message, or what was answered instead, so an unexpected success fails readably.
std::string failure_of(const qv::Result<qv::jobs::PageFetchResult>& result) {
  return result ? "answered " + std::to_string(result->status) + ": " + result->body.substr(0, 200)
                : result.error();
}

std::string charset_page(const qv::test::PostingInCharset& posting, bool with_meta) {
  const std::string meta = with_meta ? "<meta charset=\"" + posting.charset + "\">" : "";
  return "<html><head>" + meta + "</head><body><p>" + posting.text + "</p><p>" + posting.text +
         "</p></body></html>";
}

struct PageFetchNetwork : testing::Test {
  PublicPageServer site{"203.0.113.7"};
  PublicPageServer other{"172.32.0.1"};
  PublicPageServer private_site{"10.0.0.5"};
  PublicPageServer loopback{"127.0.0.1", PublicPageServer::Place::this_machine};
  PageFetchLimits limits;

  void SetUp() override {
    if (std::getenv("QV_PRIVATE_NETWORK") == nullptr) {
      GTEST_SKIP() << "needs the private network of run_in_private_network.sh";
    }
    const auto redirect = [](const char* target, int status = 302) {
      return [target, status](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", target);
      };
    };
    auto& routes = site.routes();
    routes.Get("/c1", redirect("c2"));
    routes.Get("/c2", [this](const httplib::Request& request, httplib::Response& response) {
      response.status = request.has_param("step") ? 307 : 301;
      response.set_header("Location",
                          request.has_param("step")
                              ? "//public.example:" + std::to_string(site.port()) + "/c4"
                              : "?step=3");
    });
    routes.Get("/c4", redirect("/done", 308));
    routes.Get("/done", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content("done " + request.get_header_value("Referer"), "text/plain");
    });
    routes.Get(R"(/loop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", "/loop/" + std::to_string(std::stoi(request.matches[1]) + 1));
    });
    routes.Get("/to-private", [this](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", private_site.base_url() + "/");
    });
    routes.Get("/to-localhost", [this](const httplib::Request&, httplib::Response& response) {
      response.status = 301;
      response.set_header("Location", "http://localhost:" + std::to_string(loopback.port()) + "/");
    });
    routes.Get("/no-location",
               [](const httplib::Request&, httplib::Response& response) { response.status = 301; });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.body = "gone";
    });
    routes.Get("/gb2312", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("\xB8\xDA\xCE\xBB\xE9\x46", "text/html; charset=\"GB2312\"");
    });
    routes.Get("/bom", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("\xEF\xBB\xBF岗位", "text/plain; charset=gbk");
    });
    routes.Get("/meta", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(
          "<!doctype html><html><head><meta http-equiv=\"Content-Type\" "
          "content=\"text/html; charset=gbk\"></head><body>\xB8\xDA\xCE\xBB"
          "</body></html>",
          "text/html");
    });
    // 550 broken sequences, as a page in a charset nobody named reads when taken for UTF-8.
    routes.Get("/garbled", [](const httplib::Request&, httplib::Response& response) {
      std::string body = "<html><body><p>";
      for (int i = 0; i < 550; ++i) body += "\xFF\xFE ";
      response.set_content(body + "</p></body></html>", "text/html; charset=utf-8");
    });
    // A UTF-8 posting whose only broken bytes sit in a script's comment, which no reader sees.
    routes.Get("/script-strays", [](const httplib::Request&, httplib::Response& response) {
      std::string strays;
      for (int i = 0; i < 40; ++i) strays += "\xFF\xFE ";
      response.set_content(
          "<html><head><script>/* " + strays +
              " */</script></head><body><p>Own the payments ledger.</p></body></html>",
          "text/html; charset=utf-8");
    });
    // UTF-16 markup with neither a mark nor a label: valid UTF-8, every other byte a NUL.
    routes.Get("/unmarked-utf16", [](const httplib::Request&, httplib::Response& response) {
      std::string body;
      for (char c : std::string("<html><body><p>Own the payments ledger.</p></body></html>")) {
        body.push_back(c);
        body.push_back('\0');
      }
      response.set_content(body, "text/html");
    });
    // GB18030 without a label anywhere: "岗位职责：负责数据分析" ten times.
    routes.Get("/unlabelled-gb18030", [](const httplib::Request&, httplib::Response& response) {
      std::string body = "<html><body><p>";
      for (int i = 0; i < 10; ++i) {
        body +=
            "\xB8\xDA\xCE\xBB\xD6\xB0\xD4\xF0\xA3\xBA\xB8\xBA\xD4\xF0\xCA\xFD\xBE\xDD\xB7\xD6\xCE"
            "\xF6";
      }
      response.set_content(body + "</p></body></html>", "text/html");
    });
    // A posting in each charset, labelled in the header, in a meta tag, or nowhere.
    routes.Get(R"(/charset/(header|meta|none)/(\d))",
               [](const httplib::Request& request, httplib::Response& response) {
                 const auto& posting = qv::test::postings_in_charsets().at(
                     static_cast<std::size_t>(std::stoi(request.matches[2])));
                 const std::string how = request.matches[1];
                 const std::string page = charset_page(posting, how == "meta");
                 response.set_content(qv::test::encoded_in(page, posting.charset),
                                      how == "header" ? "text/html; charset=" + posting.charset
                                                      : std::string("text/html"));
               });
    routes.Get("/gzipped", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Encoding", "GZip");
      response.set_content(std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8), "text/html");
    });
    routes.Get("/identity", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Encoding", "identity");
      response.set_content("plain", "text/html");
    });
    routes.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(std::string(1 << 20, 'x'), "text/plain");
    });
    routes.Get("/slow-head", [](const httplib::Request&, httplib::Response& response) {
      std::this_thread::sleep_for(600ms);
      response.set_content("late", "text/plain");
    });
    routes.Get("/slow-body", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain",
                                            [](std::size_t offset, httplib::DataSink& sink) {
                                              if (offset == 0) {
                                                sink.write("first", 5);
                                                return true;
                                              }
                                              std::this_thread::sleep_for(600ms);
                                              sink.done();
                                              return true;
                                            });
    });
    routes.Get(R"(/slow-hop/(\d+))",
               [](const httplib::Request& request, httplib::Response& response) {
                 std::this_thread::sleep_for(150ms);
                 response.status = 302;
                 response.set_header(
                     "Location", "/slow-hop/" + std::to_string(std::stoi(request.matches[1]) + 1));
               });
    other.routes().Get(
        "/", [](const httplib::Request&, httplib::Response& response) { response.body = "other"; });
    private_site.routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.body = "private";
    });
    loopback.routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.body = "loopback";
    });
    site.start();
    other.start();
    private_site.start();
    loopback.start();
  }
};

TEST_F(PageFetchNetwork, FollowsFourRedirectsOfEveryFormAndStopsAtTheFifth) {
  const auto chain = fetch_public_page(site.base_url() + "/c1", limits);
  ASSERT_TRUE(chain.has_value()) << chain.error();
  EXPECT_EQ(chain->status, 200);
  EXPECT_EQ(chain->body, "done ");  // no Referer after a redirect
  EXPECT_EQ(chain->final_url, "http://public.example:" + std::to_string(site.port()) + "/done");
  EXPECT_EQ(chain->content_type, "text/plain");
  EXPECT_EQ(site.requests(), 5);

  const int before = site.requests();
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/loop/1", limits)),
            "页面跳转次数过多，请直接粘贴公告正文。");
  EXPECT_EQ(site.requests() - before, 5);
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/no-location", limits)),
            "页面跳转到了无效地址，请直接粘贴公告正文。");

  const auto missing = fetch_public_page(site.base_url() + "/missing", limits);
  ASSERT_TRUE(missing.has_value()) << missing.error();
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "gone");
  const auto public_other = fetch_public_page(other.base_url(), limits);
  ASSERT_TRUE(public_other.has_value()) << public_other.error();
  EXPECT_EQ(public_other->final_url, other.base_url() + "/");
}

TEST_F(PageFetchNetwork, RefusesPrivateTargetsBeforeDiallingThem) {
  const int before = site.requests();
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/to-private", limits)), kNotPublic);
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/to-localhost", limits)), kNotPublic);
  EXPECT_EQ(site.requests() - before, 2);
  // A public-looking name that resolves to a private address is refused at the connection.
  EXPECT_EQ(failure_of(fetch_public_page(
                "http://sneaky.example:" + std::to_string(private_site.port()) + "/", limits)),
            kNotPublic);
  EXPECT_EQ(private_site.requests(), 0);
  EXPECT_EQ(loopback.requests(), 0);
}

TEST_F(PageFetchNetwork, RefusesAnAddressOfThisMachineThoughItIsPublic) {
  // A public documentation address, put on this machine's own loopback device only now: the
  // guard reads the interfaces at each check, not once.
  constexpr const char* kOwn = "198.51.100.9";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ASSERT_EQ(inet_pton(AF_INET, kOwn, &address.sin_addr), 1);
  const auto& as_socket = reinterpret_cast<const sockaddr&>(address);
  EXPECT_TRUE(qv::jobs::check_connect_address(as_socket).has_value());
  ASSERT_EQ(std::system("ip addr add 198.51.100.9/32 dev lo"), 0);
  PublicPageServer own{kOwn, PublicPageServer::Place::this_machine};
  own.routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.body = "this machine";
  });
  own.start();
  EXPECT_FALSE(qv::jobs::check_connect_address(as_socket).has_value());
  EXPECT_EQ(failure_of(fetch_public_page(own.base_url() + "/", limits)), kNotPublic);
  EXPECT_EQ(own.requests(), 0);
  // A site elsewhere on a public address is fetched as before.
  EXPECT_TRUE(fetch_public_page(other.base_url(), limits).has_value());
  ASSERT_EQ(std::system("ip addr del 198.51.100.9/32 dev lo"), 0);
  EXPECT_TRUE(qv::jobs::check_connect_address(as_socket).has_value());
}

TEST_F(PageFetchNetwork, NeverGoesThroughAProxyFromTheEnvironment) {
  PublicPageServer proxy{"172.32.0.1"};
  proxy.routes().Get(R"(.*)", [](const httplib::Request&, httplib::Response& response) {
    response.body = "from the proxy";
  });
  proxy.start();
  ASSERT_EQ(setenv("http_proxy", proxy.base_url().c_str(), 1), 0);
  const auto page = fetch_public_page(site.base_url() + "/done", limits);
  unsetenv("http_proxy");
  ASSERT_TRUE(page.has_value()) << page.error();
  EXPECT_EQ(page->body, "done ");
  EXPECT_EQ(proxy.requests(), 0);
}

TEST_F(PageFetchNetwork, DecodesByBomThenLabelThenMeta) {
  const std::pair<const char*, const char*> cases[] = {
      {"/gb2312", "岗位镕"}, {"/bom", "岗位"}, {"/meta", "岗位"}};
  for (const auto& [path, expected] : cases) {
    const auto page = fetch_public_page(site.base_url() + path, limits);
    ASSERT_TRUE(page.has_value()) << page.error();
    EXPECT_NE(page->body.find(expected), std::string::npos) << path << ": " << page->body;
  }
}

// Whatever the charset and wherever it is named, if at all, the page reads back as written and
// never with replacement characters.
TEST_F(PageFetchNetwork, ReadsPostingsInEveryCharsetHoweverTheyAreLabelled) {
  const auto& postings = qv::test::postings_in_charsets();
  for (std::size_t index = 0; index < postings.size(); ++index) {
    for (const char* how : {"header", "meta", "none"}) {
      const std::string path = "/charset/" + std::string(how) + "/" + std::to_string(index);
      const auto page = fetch_public_page(site.base_url() + path, limits);
      ASSERT_TRUE(page.has_value()) << path << ": " << page.error();
      EXPECT_EQ(page->body, charset_page(postings[index], std::string(how) == "meta"))
          << postings[index].charset << ", " << how;
      EXPECT_EQ(page->body.find("\xEF\xBF\xBD"), std::string::npos) << path;
    }
  }
}

TEST_F(PageFetchNetwork, ReadsAnUnlabelledPageAndRefusesOneThatStaysGarbled) {
  const auto page = fetch_public_page(site.base_url() + "/unlabelled-gb18030", limits);
  ASSERT_TRUE(page.has_value()) << page.error();
  EXPECT_NE(page->body.find("岗位职责：负责数据分析岗位职责"), std::string::npos) << page->body;
  const auto commented = fetch_public_page(site.base_url() + "/script-strays", limits);
  ASSERT_TRUE(commented.has_value()) << commented.error();
  EXPECT_NE(commented->body.find("Own the payments ledger."), std::string::npos);
  for (const char* path : {"/garbled", "/unmarked-utf16"}) {
    EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + path, limits)),
              "读取页面正文失败：页面文字的编码无法识别，读出的是乱码，请直接粘贴公告正文。")
        << path;
  }
}

TEST_F(PageFetchNetwork, RefusesABodyCodedUnasked) {
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/gzipped", limits)),
            "读取页面正文失败：页面正文经过压缩（gzip），无法读取");
  const auto plain = fetch_public_page(site.base_url() + "/identity", limits);
  ASSERT_TRUE(plain.has_value()) << plain.error();
  EXPECT_EQ(plain->body, "plain");
}

TEST_F(PageFetchNetwork, CapsTheBodyAndLimitsTheTimeOfTheWholeCall) {
  limits.max_body_bytes = 64 * 1024;
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/huge", limits)),
            "读取页面正文失败：页面正文超过大小上限");
  limits.max_body_bytes = 2 << 20;
  EXPECT_TRUE(fetch_public_page(site.base_url() + "/huge", limits).has_value());

  limits.per_request = 300ms;
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/slow-head", limits)), kTooSlow);
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/slow-body", limits)),
            "读取页面正文失败：读取超时");
  // Each hop is quicker than the per-request limit; together they pass the call's limit.
  limits.per_request = 10s;
  limits.overall = 400ms;
  EXPECT_EQ(failure_of(fetch_public_page(site.base_url() + "/slow-hop/1", limits)), kTooSlow);
}

}  // namespace
