// The graduate-jobs site fetch: the address check (anywhere), and replies of a TLS stand-in for
// the site on its configured name inside the private network of run_in_private_network.sh,
// whose own certificate authority takes the system store's place there.
#include "jobs/ncss_fetch.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "doubles/public_page_server.h"

namespace {

using qv::jobs::check_ncss_job_api_url;
using qv::jobs::jobs_fetch_ncss;

const std::string kApi = "https://" + qv::jobs::ncss_site_host() + "/student/jobs/jobslist/ajax/";
constexpr const char* kOnlyTheSite = "只支持国家大学生就业服务平台的公开职位接口。";

TEST(NcssFetch, AcceptsOnlyTheSitesJobListAddress) {
  EXPECT_TRUE(check_ncss_job_api_url(kApi + "?page=2&q=工程师").has_value());
  EXPECT_TRUE(check_ncss_job_api_url("  " + kApi).has_value());
  const std::string host = qv::jobs::ncss_site_host();
  const std::string refused[] = {
      "http://" + host + "/student/jobs/jobslist/ajax/",
      "https://other.example/student/jobs/jobslist/ajax/",
      "https://" + host + "/student/jobs/jobslist/ajax",
      "https://" + host + "/student/jobs/jobslist/ajax/more/",
      "https://" + host + "/Student/jobs/jobslist/ajax/",
      "https://" + host + ":8443/student/jobs/jobslist/ajax/",
      "ftp://" + host + "/student/jobs/jobslist/ajax/",
  };
  for (const std::string& url : refused)
    EXPECT_EQ(check_ncss_job_api_url(url).error(), kOnlyTheSite) << url;
  EXPECT_TRUE(check_ncss_job_api_url("jobslist").error().starts_with("链接格式不正确："));

  const auto request = qv::jobs::ncss_request(*check_ncss_job_api_url(kApi));
  std::vector<std::string> names;
  for (const auto& header : request.headers) names.push_back(header.name);
  EXPECT_EQ(names, (std::vector<std::string>{"User-Agent", "Accept", "Accept-Language", "Referer",
                                             "X-Requested-With"}));
  EXPECT_EQ(request.headers[3].value, "https://" + host + "/student/jobs/index.html");
}

TEST(NcssFetch, RefusesPlainlyWhileTheBuiltInSiteIsAPlaceholder) {
  ASSERT_TRUE(qv::jobs::ncss_site_host().ends_with(".example"));
  EXPECT_EQ(jobs_fetch_ncss({.url = kApi}).error(),
            "国家大学生就业服务平台的地址尚未配置，暂时不能搜索官方岗位。");
}

struct NcssFetchNetwork : testing::Test {
  std::unique_ptr<httplib::SSLServer> site;
  std::thread thread;
  int requests = 0;

  void SetUp() override {
    const char* cert = std::getenv("QV_TEST_SITE_CERT");
    const char* key = std::getenv("QV_TEST_SITE_KEY");
    if (std::getenv("QV_PRIVATE_NETWORK") == nullptr || cert == nullptr || key == nullptr) {
      GTEST_SKIP() << "needs the private network of run_in_private_network.sh";
    }
    // The stand-in answers on the built-in name, which the test thereby configures.
    qv::jobs::set_ncss_site_host_override(qv::jobs::ncss_site_host());
    site = std::make_unique<httplib::SSLServer>(cert, key);
    site->Get("/student/jobs/jobslist/ajax/", [this](const httplib::Request& request,
                                                     httplib::Response& response) {
      ++requests;
      const std::string kind = request.get_param_value("kind");
      if (kind == "redirect") {
        response.status = 302;
        response.set_header("Location", "/elsewhere");
      } else if (kind == "gbk") {
        response.set_content("{\"title\":\"\xB8\xDA\xCE\xBB\"}", "application/json; charset=gbk");
      } else if (kind == "huge") {
        response.set_content(std::string((8u << 20) + 1, '['), "application/json");
      } else if (kind == "limited") {
        response.status = 429;
        response.set_content("slow down", "text/plain");
      } else {
        response.set_content(request.get_header_value("X-Requested-With") + " " +
                                 request.get_header_value("Referer"),
                             "text/plain");
      }
    });
    bool bound = false;
    qv::test::in_site_network([&] { bound = site->bind_to_port("203.0.113.7", 443); });
    ASSERT_TRUE(bound);
    thread = std::thread([this] { site->listen_after_bind(); });
  }
  void TearDown() override {
    if (site) site->stop();
    if (thread.joinable()) thread.join();
  }
};

TEST_F(NcssFetchNetwork, HandsBackEveryReplyRawAndDecoded) {
  const auto plain = jobs_fetch_ncss({.url = kApi});
  ASSERT_TRUE(plain.has_value()) << plain.error();
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->body, "XMLHttpRequest https://graduate-jobs.example/student/jobs/index.html");
  EXPECT_EQ(plain->content_type, "text/plain");

  const auto redirect = jobs_fetch_ncss({.url = kApi + "?kind=redirect"});
  ASSERT_TRUE(redirect.has_value()) << redirect.error();
  EXPECT_EQ(redirect->status, 302);
  const auto gbk = jobs_fetch_ncss({.url = kApi + "?kind=gbk"});
  ASSERT_TRUE(gbk.has_value()) << gbk.error();
  EXPECT_EQ(gbk->body, "{\"title\":\"岗位\"}");
  EXPECT_EQ(jobs_fetch_ncss({.url = kApi + "?kind=limited"})->status, 429);
  const auto huge = jobs_fetch_ncss({.url = kApi + "?kind=huge"});
  EXPECT_EQ(huge ? "answered" : huge.error(), "读取官方接口响应失败：响应正文超过大小上限");
  EXPECT_EQ(requests, 5);
}

}  // namespace
