/*
 * Checks what the release readiness snapshot reports for a shell configuration. Each test takes
 * the configuration from build_shell_configuration(), leaves it as shipped or edits its updater
 * and bundle parts, and passes it with two flags to build_release_readiness_snapshot. The answer
 * is then compared field by field, or in the first test as one JSON text. Blockers and warnings
 * are compared as whole lists, so their wording, their order and the absence of further entries
 * all count.
 */
#include "release/release_readiness.h"

#include <gtest/gtest.h>

namespace {

using qv::release::build_release_readiness_snapshot;
using Json = nlohmann::ordered_json;

const char* const kArtifacts = "Updater artifacts are not enabled in bundle.createUpdaterArtifacts.";
const char* const kNoEndpoints = "Updater endpoints are not configured yet.";
const char* const kNoPubkey = "Updater pubkey is not configured yet.";
const char* const kIncomplete =
    "Updater config is declared, but the feed/signing chain is still incomplete.";
const char* const kLocalhost =
    "Updater endpoint currently targets localhost, which is suitable for local smoke only.";
const char* const kInsecure =
    "Updater config allows insecure transport so the local smoke feed can run over HTTP.";

// Comparing the whole JSON text pins the member names and their order as well as the values, so
// adding or renaming a snapshot field has to be matched here.
TEST(ReleaseReadiness, ShippedConfigurationBlocksOnlyOnArtifacts) {
  const auto snapshot =
      build_release_readiness_snapshot(qv::platform::build_shell_configuration(), true, true);
  EXPECT_EQ(qv::write_compact_json(snapshot),
            "{\"bundleActive\":true,\"updaterPluginWired\":true,\"updaterConfigDeclared\":true,"
            "\"updaterConfigured\":true,\"updaterArtifactsEnabled\":false,"
            "\"updaterArtifactsMode\":\"disabled\",\"updaterEndpointCount\":1,"
            "\"updaterPubkeyConfigured\":true,\"updaterDangerousInsecureTransport\":false,"
            "\"updaterUsesLocalhost\":false,\"updaterWindowsInstallMode\":\"passive\","
            "\"trayIconReady\":true,\"rememberWindowStateEnabled\":true,"
            "\"blockers\":[\"" + std::string(kArtifacts) + "\"],\"warnings\":[]}");
}

// Each row swaps in one updater entry and states the endpoint count, the localhost flag and both
// lists in full.
TEST(ReleaseReadiness, LooseUpdaterEntriesGiveTheirBlockersAndWarnings) {
  struct Case {
    const char* name;
    const char* updater;  // null: no updater entry at all
    std::uint64_t endpoints;
    bool localhost;
    std::vector<std::string> blockers;
    std::vector<std::string> warnings;
  };
  // A blank endpoint is not counted, so it reads as none configured. A missing endpoint or key
  // also brings the "incomplete" warning, but with no updater entry at all there is nothing
  // declared to be incomplete and the warnings stay empty. Localhost is matched anywhere in the
  // address and in either case, and the insecure flag counts as a JSON true, not as the string
  // "true".
  const Case cases[] = {
      {"blank endpoint", R"({"endpoints":["   "],"pubkey":"k"})", 0, false,
       {kArtifacts, kNoEndpoints}, {kIncomplete}},
      {"endpoint of one ideographic space", R"({"endpoints":["\u3000"],"pubkey":"k"})", 0,
       false, {kArtifacts, kNoEndpoints}, {kIncomplete}},
      {"upper-case LOCALHOST", R"({"endpoints":["https://LOCALHOST:8443/u"],"pubkey":"k"})", 1,
       true, {kArtifacts}, {kLocalhost}},
      {"localhost inside a path", R"({"endpoints":["https://a.test/localhost/u"],"pubkey":"k"})",
       1, true, {kArtifacts}, {kLocalhost}},
      {"IPv6 loopback is not caught", R"({"endpoints":["https://[::1]/u"],"pubkey":"k"})", 1,
       false, {kArtifacts}, {}},
      {"insecure as a string", R"({"endpoints":["https://a.test"],"pubkey":"k",
        "dangerousInsecureTransportProtocol":"true"})", 1, false, {kArtifacts}, {}},
      {"insecure as true", R"({"endpoints":["https://a.test"],"pubkey":"k",
        "dangerousInsecureTransportProtocol":true})", 1, false, {kArtifacts}, {kInsecure}},
      {"blank pubkey", R"({"endpoints":["https://a.test"],"pubkey":"  "})", 1, false,
       {kArtifacts, kNoPubkey}, {kIncomplete}},
      {"pubkey of no-break and ideographic spaces",
       R"({"endpoints":["https://a.test"],"pubkey":"\u00a0\u3000"})", 1, false,
       {kArtifacts, kNoPubkey}, {kIncomplete}},
      {"endpoints not an array", R"({"endpoints":"https://a.test","pubkey":"k"})", 0, false,
       {kArtifacts, kNoEndpoints}, {kIncomplete}},
      {"no entry", nullptr, 0, false,
       {kArtifacts, "The updater section is missing from the shell configuration.", kNoEndpoints,
        kNoPubkey},
       {}},
  };
  for (const Case& c : cases) {
    qv::platform::ShellConfiguration config = qv::platform::build_shell_configuration();
    // Emptying the plugins leaves the row's entry as the sole updater input. The bundle part stays
    // as shipped with artifacts disabled, which is why every row lists that blocker first.
    config.plugins = Json::object();
    if (c.updater != nullptr) config.plugins["updater"] = Json::parse(c.updater);
    const auto snapshot = build_release_readiness_snapshot(config, true, true);
    EXPECT_EQ(snapshot.updater_endpoint_count, c.endpoints) << c.name;
    EXPECT_EQ(snapshot.updater_uses_localhost, c.localhost) << c.name;
    EXPECT_EQ(snapshot.blockers, c.blockers) << c.name;
    EXPECT_EQ(snapshot.warnings, c.warnings) << c.name;
  }
}

TEST(ReleaseReadiness, TrayAndWindowStateWarningsAndUntrimmedInstallMode) {
  qv::platform::ShellConfiguration config = qv::platform::build_shell_configuration();
  // The install mode must come back with its spaces, unlike endpoints and keys, where blank text
  // counts as absent.
  config.plugins["updater"]["windows"]["installMode"] = " quiet ";
  // Turning artifacts on removes the one blocker the shipped configuration has, so the blockers
  // list must end up empty.
  config.bundle.create_updater_artifacts = qv::platform::UpdaterArtifacts::kV1Compatible;
  const auto snapshot = build_release_readiness_snapshot(config, false, false);
  EXPECT_EQ(snapshot.updater_windows_install_mode, " quiet ");
  EXPECT_EQ(snapshot.updater_artifacts_mode, "v1_compatible");
  EXPECT_TRUE(snapshot.blockers.empty());
  EXPECT_EQ(snapshot.warnings,
            (std::vector<std::string>{
                "The system tray icon was not created, so close-to-tray will not work.",
                "rememberWindowState is currently disabled in workspace settings."}));
}

}  // namespace
