// The platform commands as the program runs them: qv-invoke, one process per call, against the
// platform double, with device keys in a real gnome-keyring Secret Service. The test starts
// itself again inside a dbus-run-session of its own with an unlocked keyring daemon.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "doubles/platform_double.h"
#include "support/json_reader.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Only the presence of this variable is tested; its value is not read.
constexpr const char* kInKeyringSession = "QV_IN_PLATFORM_KEYRING_SESSION";

// The status stays -1 when the command could not be started, and is also -1 when it ended by a
// signal, so it can't be confused with an exit code.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome run(const std::string& command) {
  // popen delivers only stdout, so stderr takes a detour through a file. The process id keeps the
  // outer test's file apart from the one used by the copy it starts, which runs while the outer
  // call is still waiting. Within one process the name is reused, so calls must not overlap.
  const fs::path err_file = fs::temp_directory_path() / ("qv-invoke-err-" + std::to_string(::getpid()));
  Outcome outcome;
  FILE* pipe = popen((command + " 2>" + err_file.string()).c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer;
  // The pipe is read to its end before pclose, because a child with much output would otherwise
  // block on a full pipe or lose its reader. Appending by length keeps any zero bytes.
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    outcome.out.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = read_file(err_file);
  fs::remove(err_file);
  return outcome;
}

// One workspace under a data home of its own.
struct Workspace {
  fs::path data_home;
  fs::path root() const { return data_home / "com.quorvane.desktop" / "workspace"; }
  fs::path device_json() const { return root() / "entitlement" / "device.json"; }
  // The assignment in front of the command gives the data home to that one process. Both the
  // folder and the JSON stand in single quotes for the shell, so neither may contain a single
  // quote.
  Outcome invoke(const std::string& command, const std::string& json = "{}") const {
    return run("XDG_DATA_HOME='" + data_home.string() + "' " + QV_QV_INVOKE + " " + command + " '" +
               json + "'");
  }
  // A failed ASSERT returns from this helper only, so the calling check goes on with the old
  // address. ASSERT also requires the function to return void.
  void point_at(const std::string& base) const {
    const Outcome set = invoke("platform_settings_update", R"({"input":{"baseUrl":")" + base + R"("}})");
    ASSERT_EQ(set.status, 0) << set.err;
  }
};

bool some_file_holds(const fs::path& folder, const std::string& text) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && read_file(entry.path()).find(text) != std::string::npos) return true;
  }
  return false;
}

void check_registration(const fs::path& scratch) {
  PlatformDouble platform;
  const Workspace workspace{scratch / "fresh"};
  workspace.point_at(platform.base_url());
  std::string at_arrival;
  // The record is read at the moment the registration request reaches the double. This is how the
  // test sees the state that was on disk before any reply existed.
  platform.set_on_arrival([&](const PlatformDouble::LoggedRequest& request) {
    if (request.path == "/v1/device/register") at_arrival = read_file(workspace.device_json());
  });

  const Outcome first = workspace.invoke("platform_register");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto requests = platform.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/v1/device/register");
  EXPECT_FALSE(requests[0].has("x-signature"));
  EXPECT_EQ(requests[1].path, "/v1/device/me");

  const JsonValue record = parse_json_text(read_file(workspace.device_json())).value();
  // These identifiers are not known beforehand, so they are taken from the record and spliced into
  // the expected texts below. The comparisons therefore check layout, key order and agreement
  // between file, request and output, not particular values.
  const std::string install_id = record["installId"];
  const std::string hw_hash = record["hwHash"];
  const JsonValue body = parse_json_text(requests[0].body).value();
  // The body is compact with its keys in alphabetical order. The public key is copied from the
  // body itself, so its value is not checked here.
  EXPECT_EQ(requests[0].body, R"({"app_version":"1.8.12","arch":"x86_64","hw_hash":")" + hw_hash +
                                  R"(","install_id":")" + install_id +
                                  R"(","locale":"zh-CN","os":"windows","os_version":"","pubkey":")" +
                                  body["pubkey"].get<std::string>() + R"("})");
  // Before the reply, deviceId, userId and the time are null, but the credential id, the pending
  // flag and the endpoint are already stored. An interrupted first registration can thus be
  // recognised by the next process.
  EXPECT_EQ(at_arrival, "{\n  \"installId\": \"" + install_id + "\",\n  \"hwHash\": \"" + hw_hash +
                            "\",\n  \"deviceId\": null,\n  \"userId\": null,\n"
                            "  \"registeredAtEpochMs\": null,\n  \"credentialId\": \"" +
                            install_id +
                            "\",\n  \"pendingFirstRegistration\": true,\n"
                            "  \"firstRegistrationEndpoint\": \"" +
                            platform.base_url() + "\"\n}");
  const std::string registered = read_file(workspace.device_json());
  // The reply fills in the ids and the time and clears the pending flag, while the endpoint of the
  // first registration stays in the record.
  EXPECT_EQ(registered, "{\n  \"installId\": \"" + install_id + "\",\n  \"hwHash\": \"" + hw_hash +
                            "\",\n  \"deviceId\": \"dev-1-4f2a9c71\",\n  \"userId\": \"usr-1-b83e5d20\",\n"
                            "  \"registeredAtEpochMs\": " +
                            std::to_string(record["registeredAtEpochMs"].get<std::uint64_t>()) +
                            ",\n  \"credentialId\": \"" + install_id +
                            "\",\n  \"pendingFirstRegistration\": false,\n"
                            "  \"firstRegistrationEndpoint\": \"" +
                            platform.base_url() + "\"\n}");
  EXPECT_EQ(first.out, R"({"deviceId":"dev-1-4f2a9c71","userId":"usr-1-b83e5d20","freeGranted":true,)"
                       R"("creditsMilli":5000,"hwHint":")" +
                           hw_hash.substr(0, 8) + R"(","installId":")" + install_id +
                           R"(","baseUrl":")" + platform.base_url() + "\"}\n");

  // This is a new process, so it knows the device only through what the first one stored. It must
  // leave the record unchanged byte for byte and report no new free grant.
  const Outcome second = workspace.invoke("platform_register");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find(R"("freeGranted":false)"), std::string::npos) << second.out;
  EXPECT_EQ(platform.count("/v1/device/register"), 1u) << "a registered device is only verified";
  EXPECT_EQ(read_file(workspace.device_json()), registered);

  // secret-tool asks the keyring directly, without going through the program, which proves where
  // the key is kept. The text it prints is then searched for in every file of the data home.
  const Outcome lookup =
      run("secret-tool lookup target Quorvane/platform.device." + install_id + ".private_key");
  ASSERT_EQ(lookup.status, 0) << lookup.err;
  EXPECT_EQ(lookup.out.size(), 44u);
  EXPECT_FALSE(some_file_holds(workspace.data_home, lookup.out)) << "no file holds the key";
}

void check_reply_table(const fs::path& scratch) {
  PlatformDouble platform;
  PlatformDouble elsewhere;
  const Workspace workspace{scratch / "replies"};
  workspace.point_at(platform.base_url());
  ASSERT_EQ(workspace.invoke("platform_register").status, 0);
  // The page has 1006 characters, of which the error keeps 200: the six of the tag and 194
  // letters. None of them needs a JSON escape, so the piece can be put into the expected text as
  // it is.
  const std::string page = "<html>" + std::string(1000, 'p');
  struct Case {
    PlatformDouble::Fault fault;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{.status = 402, .body = R"({"detail":{"code":"quota_exceeded","message":"积分不足"}})"},
       R"({"status":402,"code":"quota_exceeded","message":"积分不足"})"},
      {{.status = 404, .body = R"({"detail":"Not Found"})"},
       R"({"status":404,"code":"http_error","message":"{\"detail\":\"Not Found\"}"})"},
      {{.status = 502, .body = ""}, R"({"status":502,"code":"http_error","message":"服务端返回 502"})"},
      {{.status = 500, .body = page, .content_type = "text/html"},
       R"({"status":500,"code":"http_error","message":")" + page.substr(0, 200) + R"("})"},
      {{.status = 400, .body = R"({"detail":{"code":"","message":"m"}})"},
       R"({"status":400,"code":"","message":"m"})"},
      {{.status = 307, .body = "", .location = elsewhere.base_url() + "/v1/account/me"},
       R"({"status":307,"code":"http_error","message":"服务端返回 307"})"},
  };
  for (const Case& c : cases) {
    platform.set_fault("/v1/account/me", c.fault);
    const Outcome failed = workspace.invoke("platform_account");
    EXPECT_EQ(failed.status, 1);
    // The whole of stderr is compared, so an extra log line beside the error JSON would also fail
    // the test.
    EXPECT_EQ(failed.err, c.expected + "\n");
  }
  // The 307 row names this second double as its Location. The redirect has to be reported as an
  // error in its own right and not followed.
  EXPECT_EQ(elsewhere.requests().size(), 0u) << "nothing reaches the Location";

  // These replies become bad_response with status 0. The dropped body differs in its prefix
  // because reading failed, not parsing. The last row is valid JSON with a fraction where an
  // integer belongs: an error here, although platform_heartbeat reads the same value as 0.
  const std::vector<std::pair<PlatformDouble::Fault, std::string>> unreadable = {
      {{.body = ""}, "响应格式不正确："},
      {{.body = "{} trailing"}, "响应格式不正确："},
      {{.body = R"({"userId":"u","creditsMilli":1})", .drop_mid_body = true}, "读取响应失败："},
      {{.body = R"({"creditsMilli":1.5})"}, "响应格式不正确："},
  };
  for (const auto& [fault, prefix] : unreadable) {
    platform.set_fault("/v1/account/me", fault);
    const Outcome failed = workspace.invoke("platform_account");
    EXPECT_TRUE(failed.err.starts_with(R"({"status":0,"code":"bad_response","message":")" + prefix))
        << failed.err;
  }
  // An empty object is a valid account. Missing text becomes empty, missing numbers 0 and the plan
  // null; emailBonusGranted is the one flag here that defaults to true. The values specific to
  // this run, such as the hint, are left out of the comparison.
  platform.set_fault("/v1/account/me", {.body = "{}", .omit_content_type = true});
  const Outcome empty = workspace.invoke("platform_account");
  ASSERT_EQ(empty.status, 0) << empty.err;
  EXPECT_NE(empty.out.find(R"(,"userId":"","creditsMilli":0,"planId":null,"planExpireAt":null,"hwHint":")"),
            std::string::npos)
      << empty.out;
  EXPECT_TRUE(empty.out.ends_with(R"(,"onlineCount":null,"deviceStatus":null,"phoneBound":false,)"
                                  R"("emailBound":false,"freeGrantedMilli":0,"emailBonusGranted":true,)"
                                  R"("emailBonusMilli":0})"
                                  "\n"))
      << empty.out;
}

void check_pinned_registration(const fs::path& scratch) {
  PlatformDouble platform;
  const Workspace workspace{scratch / "pinned"};
  const std::string dead = PlatformDouble::dead_base_url();
  workspace.point_at(dead);
  const Outcome unreachable = workspace.invoke("platform_register");
  EXPECT_TRUE(unreachable.err.starts_with(R"({"status":0,"code":"network_error","message":"网络请求失败：)"))
      << unreachable.err;
  // The failed attempt leaves a record that is still pending and names the unreachable address, so
  // the next attempt is bound to it.
  const std::string pinned = read_file(workspace.device_json());
  EXPECT_NE(pinned.find("\"firstRegistrationEndpoint\": \"" + dead + "\""), std::string::npos) << pinned;
  EXPECT_NE(pinned.find("\"pendingFirstRegistration\": true"), std::string::npos);

  // A working platform is configured now, yet the command must refuse by itself: the double sees
  // no request and the pinned record stays as it was.
  workspace.point_at(platform.base_url());
  const Outcome elsewhere = workspace.invoke("platform_register");
  EXPECT_EQ(elsewhere.err,
            R"({"status":0,"code":"device_recovery_required","message":"首次注册尚未确认，请在原平台地址重试"})"
            "\n");
  EXPECT_EQ(platform.requests().size(), 0u);
  EXPECT_EQ(read_file(workspace.device_json()), pinned);
}

void check_failover(const fs::path& scratch) {
  PlatformDouble platform;
  const Workspace workspace{scratch / "failover"};
  workspace.point_at(platform.base_url());
  ASSERT_EQ(workspace.invoke("platform_register").status, 0);
  // Registration had to come first, while the live address was set, so that the account calls
  // below find a device. Clearing the setting then lets remote-endpoint.json decide the address.
  workspace.point_at("");
  const std::string dead = PlatformDouble::dead_base_url();
  write_file(workspace.root() / "entitlement" / "remote-endpoint.json",
             R"({"baseUrl":")" + dead + R"(","fallbackUrl":")" + platform.base_url() + R"("})");

  // Each attempt is a process of its own, so the failure count can only add up through the file.
  // The third failure triggers the swap but is still reported as a failure; the new address serves
  // the next call.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const Outcome failed = workspace.invoke("platform_account");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find(R"({"status":0,"code":"network_error","message":"网络请求失败：)"),
              std::string::npos)
        << failed.err;
    const bool swap_line = failed.err.find("[platform-endpoint] 主地址连续失败，已切换到备用地址 " +
                                           platform.base_url() + "\n") != std::string::npos;
    EXPECT_EQ(swap_line, attempt == 3) << failed.err;
  }
  const JsonValue swapped =
      parse_json_text(read_file(workspace.root() / "entitlement" / "remote-endpoint.json")).value();
  // The two addresses trade places and previousUrl keeps the one given up. The count remains at 3
  // after the swap, and only the successful call below brings it back to 0.
  EXPECT_EQ(swapped["baseUrl"], platform.base_url());
  EXPECT_EQ(swapped["fallbackUrl"], dead);
  EXPECT_EQ(swapped["previousUrl"], dead);
  EXPECT_EQ(swapped["swapped"], true);
  EXPECT_EQ(swapped["failCount"], 3);

  const Outcome recovered = workspace.invoke("platform_account");
  EXPECT_EQ(recovered.status, 0) << recovered.err;
  EXPECT_EQ(parse_json_text(read_file(workspace.root() / "entitlement" / "remote-endpoint.json"))
                .value()["failCount"],
            0);
}

void check_json_run(const fs::path& scratch) {
  PlatformDouble platform;
  const Workspace workspace{scratch / "json-run"};
  workspace.point_at(platform.base_url());
  ASSERT_EQ(workspace.invoke("platform_register").status, 0);
  PlatformDouble::ChatReply reply;
  // The stream starts with a comment block that carries no data. The next event is split over two
  // data lines with CRLF endings; joined by a newline, as server-sent events require, they form
  // one JSON object whose delta is the text {"ok":true}.
  reply.write(PlatformDouble::sse_block({": queued"}))
      .write(PlatformDouble::sse_block({R"(data: {"delta":)", R"(data: "{\"ok\":true}"})"},
                                       PlatformDouble::Separator::crlf))
      .write(PlatformDouble::sse_event(R"({"done":true,"finishReason":"stop"})"));
  platform.set_chat_reply(reply);
  const Outcome run = workspace.invoke("jobs_run_json", R"({"input":{"system":"s","prompt":"p"}})");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"ok\":true}\n");

  // A prompt of one space counts as missing. The refusal is plain text rather than error JSON, and
  // the chat count of 1 below shows that it came before any request.
  const Outcome blank = workspace.invoke("jobs_run_json", R"({"input":{"system":"s","prompt":" "}})");
  EXPECT_EQ(blank.status, 1);
  EXPECT_EQ(blank.err, "prompt is required for native streaming\n");
  EXPECT_EQ(platform.count("/v1/ai/chat"), 1u);
}

TEST(PlatformInvoke, PlatformCommandsRunAsTheProgramRunsThem) {
  // The test runs twice. The outer run lacks the variable and starts this same binary inside a
  // private session; the inner run does the checks and returns here, which keeps it from starting
  // yet another session.
  if (std::getenv(kInKeyringSession) != nullptr) {
    ScopedDataHome scratch;
    check_registration(scratch.folder());
    check_reply_table(scratch.folder());
    check_pinned_registration(scratch.folder());
    check_failover(scratch.folder());
    check_json_run(scratch.folder());
    return;
  }
  ScopedDataHome home;
  const auto self = fs::read_symlink("/proc/self/exe").string();
  // Single quotes keep the script away from the shell that popen starts, so $(...) and $0 are
  // expanded by the inner bash, where $0 is the path of this binary. The daemon's printed
  // variables must be exported and the secrets service must be on the bus before the test is
  // started; gdbus waits up to 30 seconds for that, and a failure there stops the chain.
  const Outcome session =
      run("dbus-run-session -- bash -c 'export $(echo \"\" | gnome-keyring-daemon --unlock "
          "--components=secrets) && gdbus wait --session --timeout 30 org.freedesktop.secrets && " +
          std::string(kInKeyringSession) + "=1 exec \"$0\" --gtest_filter=PlatformInvoke.*' '" +
          self + "' 2>&1");
  EXPECT_EQ(session.status, 0) << session.out << session.err;
  // Exit status 0 alone is not proof, since a filter that matches no test can also end with 0. The
  // summary line shows that one test really ran.
  EXPECT_NE(session.out.find("[  PASSED  ] 1 test"), std::string::npos) << session.out;
}

}  // namespace
}  // namespace qv::test
