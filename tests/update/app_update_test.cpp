/*
 * Runs the update check and the install against a loopback update service, with packages signed by
 * a throwaway key. The fixture's environment puts two feeds in reach, the platform's first and the
 * configured one second, and offer() places a signed manifest on either. An install then reads the
 * feed, downloads the package, verifies it and hands it to the launcher, while a recording shell
 * collects the progress events and the exit request. The service keeps its answers and its request
 * log for the whole test, so a test that runs several rounds sets new answers for the paths that
 * change.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "doubles/minisign_signer.h"
#include "doubles/update_service.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "test_support/recording_shell.h"
#include "test_support/result_text.h"
#include "test_support/scoped_data_home.h"
#include "update/app_update_check.h"
#include "update/app_update_install.h"
#include "update/app_update_signature.h"

namespace {

using qv::minisign::SignatureForm;
using qv::test::UpdateServiceDouble;
using qv::update::UpdaterEnvironment;

// The fixture's platform base is the service's /platform/ address, and the updater appends
// v1/updates/stable to it. The configured feed is handed over as a complete address, so the two
// paths show which feed was asked.
constexpr std::string_view kPlatformFeed = "/platform/v1/updates/stable";
constexpr std::string_view kConfiguredFeed = "/configured/v1/updates/stable";

using qv::test::error_of;

// Takes the place of the real installer start and notes each attempt. An attempt is recorded
// before the refusal is looked at, so a refused start also counts in started.
class RecordingLauncher final : public qv::platform::InstallerLauncher {
 public:
  qv::Status start_installer(const std::filesystem::path& package,
                             qv::platform::InstallMode mode) override {
    // The bytes are read during the call because the install removes the package's folder before
    // the test gets to look; afterwards the stored path serves only as a name.
    started.push_back(Start{package, qv::test::read_file(package), mode});
    if (refusal) return qv::failure(*refusal);
    return {};
  }
  struct Start {
    std::filesystem::path file;
    std::string package;
    qv::platform::InstallMode mode;
  };
  std::vector<Start> started;
  // When set, start_installer fails with this text.
  std::optional<std::string> refusal;
};

class AppUpdateTest : public ::testing::Test {
 protected:
  // Builds a fresh value on each call, so a test can change limits or endpoints in its copy
  // without touching another call's settings.
  UpdaterEnvironment environment() const {
    // Plain http endpoints are refused, so the loopback service is reached over https and its CA
    // file has to be supplied. The public key is the base64 of the whole key file, not of the bare
    // key.
    return UpdaterEnvironment{
        .configuration = {.endpoints = {service.url(std::string(kConfiguredFeed))},
                          .public_key = qv::test::base64(signer.public_key_file())},
        .current_version = "1.8.12",
        .platform_key = "linux-x86_64",
        .platform_base = service.url("/platform/"),
        .ca_file = qv::test::LoopbackServer::ca_file(),
    };
  }

  // A manifest offering `version` with the package at `package_path` under this platform key.
  std::string manifest(std::string_view version, std::string_view package_path,
                       const std::string& signature_file) const {
    qv::JsonValue document;
    document["version"] = version;
    document["notes"] = "Faster start";
    document["pub_date"] = "2026-03-05T00:07:09.100-05:30";
    // The entry for the other platform has an address that cannot resolve and a signature that
    // cannot match, so choosing the wrong key would make an install fail.
    document["platforms"]["windows-x86_64"] = {{"url", "https://elsewhere.invalid/w.exe"},
                                               {"signature", "x"}};
    document["platforms"]["linux-x86_64"] = {{"url", service.url(std::string(package_path))},
                                             {"signature", qv::test::base64(signature_file)}};
    document["force"] = true;
    // The spaces are deliberate: the check must report this as 1.7.0.
    document["min_supported_version"] = " 1.7.0 ";
    return document.dump();
  }

  // Signs the package member as it is at the time of the call. The package itself is not served by
  // this; an install test must also set an answer for /packages/q.exe.
  void offer(std::string_view feed, std::string_view version) {
    service.answer(
        std::string(feed),
        {.body = manifest(version, "/packages/q.exe",
                          signer.signature_file(package, SignatureForm::prehashed_ed25519))});
  }

  // Covers each request since the test began, not just those of the latest call.
  std::vector<std::string> paths_asked() const {
    std::vector<std::string> paths;
    for (const auto& request : service.requests()) paths.push_back(request.path);
    return paths;
  }

  UpdateServiceDouble service;
  qv::test::MinisignSigner signer;
  // At 200002 bytes this is about twice the 100000 byte limit that the size test sets.
  std::string package = "MZ" + std::string(200000, 'p');
};

// Zeroes the clock reading in a copy, so that the rest of the record can be compared as exact
// text.
std::string check_json_without_time(const qv::update::AppUpdateCheck& check) {
  qv::update::AppUpdateCheck copy = check;
  copy.checked_at_epoch_ms = 0;
  return qv::write_compact_json(copy);
}

TEST_F(AppUpdateTest, CandidatesFollowThePlatformBase) {
  // The outer list of endpoints has one entry per updater, in the order they are tried, and the
  // inner list holds that updater's own endpoints. A missing base and an empty one are separate
  // cases with the same result.
  struct Case {
    std::optional<std::string> base;
    std::vector<std::string> configured;
    std::vector<std::vector<std::string>> endpoints;
    std::string printed;
  };
  const std::string configured = "https://updates.example/v1/updates/stable";
  // Blanks around the base and its trailing slashes are dropped before the feed path is added. An
  // upper-case HTTPS base is passed over silently, while port 99999 gets a message because the
  // address does not parse. If no updater remains, the printed cause is the configured endpoint's,
  // or the lack of one.
  const Case cases[] = {
      {"  https://p.example/base///  ",
       {configured},
       {{"https://p.example/base/v1/updates/stable"}, {configured}},
       ""},
      {"HTTPS://p.example", {configured}, {{configured}}, ""},
      {"", {configured}, {{configured}}, ""},
      {std::nullopt, {configured}, {{configured}}, ""},
      // Plain http parses but is refused, and with a working configured feed leaves no trace.
      {"http://p.example", {configured}, {{configured}}, ""},
      {"https://p.example:99999",
       {configured},
       {{configured}},
       "[updater] ignoring malformed platform endpoint https://p.example:99999/v1/updates/stable: "
       "Port number was not a decimal number between 0 and 65535\n"},
      {std::nullopt,
       {},
       {},
       "[updater] no updater candidate could be built: failed to access updater runtime: no "
       "update endpoint is configured\n"},
      {"http://p.example",
       {"http://updates.example/feed"},
       {},
       "[updater] no updater candidate could be built: failed to access updater runtime: update "
       "endpoint http://updates.example/feed does not use https and insecure transport is not "
       "allowed\n"},
  };
  for (const Case& c : cases) {
    UpdaterEnvironment env = environment();
    env.platform_base = c.base;
    env.configuration.endpoints = c.configured;
    ::testing::internal::CaptureStderr();
    const auto updaters = qv::update::build_updater_candidates(env);
    // Fetching the text also ends the capture, so this has to happen in each round before the next
    // capture starts.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.base.value_or("(none)");
    std::vector<std::vector<std::string>> endpoints;
    for (const auto& updater : updaters) endpoints.push_back(updater.endpoints);
    EXPECT_EQ(endpoints, c.endpoints) << c.base.value_or("(none)");
  }
}

TEST_F(AppUpdateTest, CheckFindsANewerVersionOnThePlatformFeed) {
  offer(kPlatformFeed, "1.9.0");
  // The configured feed offers a higher version on purpose: the answer must come from the first
  // feed, not from the highest version on offer.
  offer(kConfiguredFeed, "2.0.0");
  const auto check = qv::update::check_for_app_update(environment());
  ASSERT_TRUE(check) << check.error();
  // The bound tells milliseconds from seconds: a present-day time in seconds is around 1.7
  // billion, far below it.
  EXPECT_GT(check->checked_at_epoch_ms, 1700000000000u);
  EXPECT_EQ(
      check_json_without_time(*check),
      fmt::format("{{\"checkedAtEpochMs\":0,\"updateAvailable\":true,\"currentVersion\":"
                  "\"1.8.12\",\"latestVersion\":\"1.9.0\",\"target\":\"linux-x86_64\","
                  "\"downloadUrl\":\"{}\",\"notes\":\"Faster start\",\"pubDate\":"
                  "\"2026-03-05T00:07:09.100-05:30\",\"force\":true,\"minSupportedVersion\":\"1.7.0\"}}",
                  service.url("/packages/q.exe")));
  const auto requests = service.requests();
  // A single request shows that the configured feed was not asked and that a check does not
  // download the package.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, kPlatformFeed);
  EXPECT_EQ(requests[0].accept, "application/json");
  EXPECT_EQ(requests[0].user_agent, "Quorvane-Updater/1.8.12");
}

TEST_F(AppUpdateTest, CheckWithoutNewerVersionAnswersNoUpdate) {
  const std::string no_update =
      "{\"checkedAtEpochMs\":0,\"updateAvailable\":false,\"currentVersion\":\"1.8.12\","
      "\"latestVersion\":null,\"target\":null,\"downloadUrl\":null,\"notes\":null,\"pubDate\":null,"
      "\"force\":false,\"minSupportedVersion\":null}";
  // An equal version, an older one and a pre-release of the running version all count as no
  // update. 1.8.2 would rank above 1.8.12 as plain text, so it also guards the numeric comparison.
  // The entry 204 is not a version but selects an answer with that status and no manifest.
  for (std::string_view version : {"1.8.12", "1.8.2", "1.8.12-rc.1", "204"}) {
    if (version == "204") {
      service.answer(std::string(kPlatformFeed), {.status = 204});
    } else {
      offer(kPlatformFeed, version);
    }
    const auto check = qv::update::check_for_app_update(environment());
    ASSERT_TRUE(check) << version << ": " << check.error();
    // The manifests do carry notes, force and a minimum version, yet none of these may appear when
    // there is nothing to install.
    EXPECT_EQ(check_json_without_time(*check), no_update) << version;
  }
}

TEST_F(AppUpdateTest, TheFirstFeedThatAnswersDecides) {
  // The platform feed says "no update": the configured feed, which would offer one, is not asked.
  offer(kPlatformFeed, "1.8.12");
  offer(kConfiguredFeed, "2.0.0");
  auto check = qv::update::check_for_app_update(environment());
  ASSERT_TRUE(check) << check.error();
  EXPECT_FALSE(check->update_available);
  // The request log proves that "no update" is a final answer and not a reason to try the next
  // feed.
  EXPECT_EQ(paths_asked(), std::vector<std::string>{std::string(kPlatformFeed)});

  // A failing platform feed leaves no trace when the configured one answers.
  service.answer(std::string(kPlatformFeed), {.status = 500, .body = "down"});
  ::testing::internal::CaptureStderr();
  check = qv::update::check_for_app_update(environment());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(check) << check.error();
  EXPECT_EQ(check->latest_version, "2.0.0");
}

TEST_F(AppUpdateTest, WhenEveryFeedFailsTheLastFailureIsReported) {
  service.answer(std::string(kPlatformFeed), {.status = 500, .body = "down"});
  // The manifest arrives with a good status but its version has just two parts, so an unusable
  // manifest counts as a failed feed, like an error status does. The platform feed's status 500
  // does not appear in the message.
  service.answer(std::string(kConfiguredFeed), {.body = "{\"version\": \"1.9\"}"});
  EXPECT_EQ(error_of(qv::update::check_for_app_update(environment())),
            fmt::format("failed to check for updates: update endpoint {}: the update manifest's "
                        "version '1.9' is not a semantic version",
                        service.url(std::string(kConfiguredFeed))));

  service.answer(std::string(kConfiguredFeed), {.status = 404});
  EXPECT_EQ(error_of(qv::update::check_for_app_update(environment())),
            fmt::format("failed to check for updates: update endpoint {} answered with status 404",
                        service.url(std::string(kConfiguredFeed))));

  // Without candidates there is no last failure to append, so the bare prefix is the whole
  // message.
  EXPECT_EQ(error_of(qv::update::check_update_candidates({})), "failed to check for updates");
}

// One decoded progress event; a JSON null becomes an empty optional.
struct Progress {
  std::string event;
  std::optional<std::uint64_t> content_length;
  std::uint64_t downloaded;
  std::optional<std::string> version;
};

// Decodes the recorded events in order and checks the channel name and members of each. The checks
// are non-fatal ones because gtest's ASSERT macros need a function that returns void.
std::vector<Progress> progress_events(const qv::test::RecordingShell& shell) {
  std::vector<Progress> events;
  for (const auto& [name, payload_text] : shell.events()) {
    EXPECT_EQ(name, "desktop://app-update-progress");
    const qv::JsonValue payload = qv::parse_json_text(payload_text).value();
    std::vector<std::string> keys;
    for (const auto& [key, value] : payload.items()) keys.push_back(key);
    // All four members must be present in this order, even when their value is null.
    EXPECT_EQ(keys, (std::vector<std::string>{"event", "contentLength", "downloaded", "version"}));
    events.push_back(Progress{
        payload["event"].get<std::string>(),
        payload["contentLength"].is_null()
            ? std::nullopt
            : std::optional(payload["contentLength"].get<std::uint64_t>()),
        payload["downloaded"].get<std::uint64_t>(),
        payload["version"].is_null() ? std::nullopt
                                     : std::optional(payload["version"].get<std::string>()),
    });
  }
  return events;
}

// Started, one Progress per chunk with a rising total, then Installing and Finished at the total.
void expect_install_sequence(const std::vector<Progress>& events, std::uint64_t size,
                             std::optional<std::uint64_t> announced, bool finished) {
  // The shortest finished run is Started, one Progress, Installing and Finished; without Finished
  // it is three events. Stopping here keeps front() and the subtraction of tail below valid. The
  // assertion leaves this helper only, not the calling test.
  ASSERT_GE(events.size(), finished ? 4u : 3u);
  EXPECT_EQ(events.front().event, "Started");
  // Started is sent before the download has begun, so no length is known even if the server will
  // announce one.
  EXPECT_EQ(events.front().content_length, std::nullopt);
  EXPECT_EQ(events.front().downloaded, 0u);
  EXPECT_EQ(events.front().version, "1.9.0");
  const std::size_t tail = finished ? 2 : 1;
  std::uint64_t previous = 0;
  // Walks the events between Started and the closing ones. With six events and a tail of 2 it
  // visits indexes 1, 2 and 3.
  for (std::size_t i = 1; i + tail < events.size(); ++i) {
    EXPECT_EQ(events[i].event, "Progress");
    EXPECT_EQ(events[i].content_length, announced);
    // Strictly greater, starting from 0, so an event that reports no new bytes fails.
    EXPECT_GT(events[i].downloaded, previous);
    EXPECT_EQ(events[i].version, std::nullopt);
    previous = events[i].downloaded;
  }
  EXPECT_EQ(previous, size);
  std::vector<std::string> last;
  for (std::size_t i = events.size() - tail; i < events.size(); ++i) {
    last.push_back(events[i].event);
    // The closing events carry the real size as their length even if the server announced none,
    // since the download is complete by then.
    EXPECT_EQ(events[i].content_length, size);
    EXPECT_EQ(events[i].downloaded, size);
    EXPECT_EQ(events[i].version, "1.9.0");
  }
  const std::vector<std::string> expected_last =
      finished ? std::vector<std::string>{"Installing", "Finished"}
               : std::vector<std::string>{"Installing"};
  EXPECT_EQ(last, expected_last);
}

TEST_F(AppUpdateTest, InstallStreamsVerifiesStartsTheInstallerAndEnds) {
  for (bool announce_length : {true, false}) {
    // A new shell and launcher for each round keep the events and starts of one run out of the
    // next.
    qv::test::RecordingShell shell;
    RecordingLauncher launcher;
    offer(kPlatformFeed, "1.9.0");
    service.answer("/packages/q.exe", {.body = package, .announce_length = announce_length});

    const auto installed = qv::update::install_app_update(environment(), shell, launcher);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(*installed, "1.9.0");
    expect_install_sequence(
        progress_events(shell), package.size(),
        announce_length ? std::optional<std::uint64_t>(package.size()) : std::nullopt, true);
    ASSERT_EQ(launcher.started.size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two packages of 200002 bytes.
    EXPECT_TRUE(launcher.started[0].package == package);
    EXPECT_EQ(launcher.started[0].mode, qv::platform::InstallMode::passive);
    // After a successful start the program is asked to end with status 0; the failure tests expect
    // no exit request at all.
    EXPECT_EQ(shell.exit_status(), 0);
    // The package came as a file of a private folder, which goes once the installer has its copy.
    const std::filesystem::path folder = launcher.started[0].file.parent_path();
    EXPECT_EQ(folder.filename().string().rfind("quorvane-package-", 0), 0u) << folder;
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  }
  // The log spans both rounds, so its last entry is the second round's download.
  const auto requests = service.requests();
  EXPECT_EQ(requests.back().path, "/packages/q.exe");
  EXPECT_EQ(requests.back().accept, "application/octet-stream");
  EXPECT_EQ(requests.back().user_agent, "Quorvane-Updater/1.8.12");
}

TEST(AppUpdateSignature, AKeyOrSignatureThatIsNotBase64IsNamed) {
  const qv::test::MinisignSigner signer;
  const std::string key = qv::test::base64(signer.public_key_file());
  // Each call has one malformed argument beside a well-formed one, so the message must name the
  // right culprit.
  EXPECT_EQ(error_of(qv::update::verify_update_signature("unread", "c2ln", "not base64!")),
            "the update public key is not valid base64");
  EXPECT_EQ(error_of(qv::update::verify_update_signature("unread", "not base64!", key)),
            "the package signature is not valid base64");
}

TEST_F(AppUpdateTest, APackageWhoseSignatureDoesNotMatchIsNeverStarted) {
  struct Case {
    std::string name;
    std::string signature_file;
    std::string message;
  };
  const qv::test::MinisignSigner stranger;
  // The first two signatures come from the expected key but cover other bytes, once in each
  // signature form. The third covers the right bytes but comes from another key; its message goes
  // on after the text given here, hence the prefix comparison below.
  const Case cases[] = {
      {"other bytes", signer.signature_file("MZ other", SignatureForm::prehashed_ed25519),
       "failed to install update: the signature does not match the data"},
      {"legacy form, other bytes", signer.signature_file("MZ other", SignatureForm::ed25519),
       "failed to install update: the signature does not match the data"},
      {"another key", stranger.signature_file(package, SignatureForm::prehashed_ed25519),
       "failed to install update: the signature was made with key "},
  };
  for (const Case& c : cases) {
    qv::test::RecordingShell shell;
    RecordingLauncher launcher;
    service.answer(std::string(kPlatformFeed),
                   {.body = manifest("1.9.0", "/packages/q.exe", c.signature_file)});
    service.answer("/packages/q.exe", {.body = package});
    const std::string message =
        error_of(qv::update::install_app_update(environment(), shell, launcher));
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
    // Installing is still reported although the signature is refused, so that event does not mean
    // the package was verified. Finished must be missing.
    expect_install_sequence(progress_events(shell), package.size(), package.size(), false);
    EXPECT_TRUE(launcher.started.empty()) << c.name;
    EXPECT_EQ(shell.exit_status(), std::nullopt) << c.name;
  }
}

TEST_F(AppUpdateTest, InstallFailuresBeforeTheInstallerKeepTheProgramRunning) {
  // All three failures share this shell, so its events add up: none after the first, one after the
  // second, and more after the third.
  qv::test::RecordingShell shell;
  RecordingLauncher launcher;

  offer(kPlatformFeed, "1.8.12");
  EXPECT_EQ(error_of(qv::update::install_app_update(environment(), shell, launcher)),
            "no update is available for this device");
  // The Started event belongs to a found update, so a run without one must stay silent.
  EXPECT_TRUE(shell.events().empty());

  offer(kPlatformFeed, "1.9.0");
  service.answer("/packages/q.exe", {.status = 404});
  EXPECT_EQ(error_of(qv::update::install_app_update(environment(), shell, launcher)),
            "failed to install update: Download request failed with status: 404");
  ASSERT_EQ(shell.events().size(), 1u);
  EXPECT_EQ(
      shell.events()[0].second,
      "{\"event\":\"Started\",\"contentLength\":null,\"downloaded\":0,\"version\":\"1.9.0\"}");

  service.answer("/packages/q.exe", {.body = package});
  launcher.refusal = "failed to start the installer msiexec: No such file or directory";
  EXPECT_EQ(
      error_of(qv::update::install_app_update(environment(), shell, launcher)),
      "failed to install update: failed to start the installer msiexec: No such file or directory");
  // Just the last event is examined, because the earlier run's Started event is still in the list.
  EXPECT_EQ(shell.events().back().second.find("\"Finished\""), std::string::npos);
  EXPECT_EQ(shell.exit_status(), std::nullopt);
}

// Sets TMPDIR to a folder of the test's own while it lives, so that what an install leaves in
// the temporary folder can be listed.
class PrivateTemporaryFolder {
 public:
  PrivateTemporaryFolder() {
    const char* saved = std::getenv("TMPDIR");
    // The value is copied at once, since the pointer from getenv may become invalid when setenv
    // changes the variable.
    if (saved != nullptr) saved_ = saved;
    ::setenv("TMPDIR", home_.folder().c_str(), 1);
  }
  ~PrivateTemporaryFolder() {
    // A variable that was unset must be removed again; setting it to an empty text would leave a
    // different environment for later tests.
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home_.folder())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  // Members are built before the constructor's body and destroyed after the destructor's body, so
  // the folder object exists for as long as TMPDIR names it.
  qv::test::ScopedDataHome home_;
  std::optional<std::string> saved_;
};

TEST_F(AppUpdateTest, APackageBeyondTheSizeLimitIsRefusedAndLeavesNothingBehind) {
  // Must be in place before the first install, or the package folder would be made outside the
  // listed one.
  const PrivateTemporaryFolder temporary;
  // An announced length can reveal the excess up front; without one it shows only as the bytes
  // arrive. Both ways must give the same message and leave the temporary folder empty.
  for (bool announce_length : {true, false}) {
    qv::test::RecordingShell shell;
    RecordingLauncher launcher;
    offer(kPlatformFeed, "1.9.0");
    service.answer("/packages/q.exe", {.body = package, .announce_length = announce_length});
    UpdaterEnvironment limited = environment();
    limited.limits.max_package_bytes = 100000;
    EXPECT_EQ(error_of(qv::update::install_app_update(limited, shell, launcher)),
              "failed to install update: the update package is larger than the 100000 bytes an "
              "update may take")
        << announce_length;
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(temporary.listing(), std::vector<std::string>{}) << announce_length;
  }
}

// A feed or package host that stops answering ends the command with the cause, well before any
// caller would give up on it.
TEST_F(AppUpdateTest, AStalledFeedOrPackageHostEndsTheCommandWithTheCause) {
  // The limits are far shorter than the 20 second stalls, so the errors come from the updater
  // giving up and not from the service answering late.
  UpdaterEnvironment limited = environment();
  limited.limits.check_total = std::chrono::milliseconds(300);
  limited.limits.download_stall = std::chrono::seconds(1);
  service.answer(std::string(kPlatformFeed), {.stall = std::chrono::seconds(20)});
  service.answer(std::string(kConfiguredFeed), {.stall = std::chrono::seconds(20)});
  const std::string check = error_of(qv::update::check_for_app_update(limited));
  // Both feeds stall, and the error names the configured one, which shows that the first timeout
  // did not end the check.
  EXPECT_EQ(check.rfind(fmt::format("failed to check for updates: GET {} failed: ",
                                    service.url(std::string(kConfiguredFeed))),
                        0),
            0u)
      << check;
  EXPECT_NE(check.find("timed out"), std::string::npos) << check;

  qv::test::RecordingShell shell;
  RecordingLauncher launcher;
  // Replaces the stalled platform answer, so the check within the install succeeds and the package
  // download is the part that hangs.
  offer(kPlatformFeed, "1.9.0");
  service.answer("/packages/q.exe", {.body = package, .stall = std::chrono::seconds(20)});
  const std::string install = error_of(qv::update::install_app_update(limited, shell, launcher));
  EXPECT_EQ(install.rfind(
                "failed to install update: GET " + service.url("/packages/q.exe") + " failed: ", 0),
            0u)
      << install;
  // The wording differs from the feed's "timed out" because the download is cut off by its stall
  // limit and the check by a limit on its total time.
  EXPECT_NE(install.find("too slow"), std::string::npos) << install;
  EXPECT_TRUE(launcher.started.empty());
}

}  // namespace
