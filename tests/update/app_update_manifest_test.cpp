/*
 * Takes update manifests from JSON text to the record the interface receives. Text goes through
 * read_update_manifest, select_update_package picks the download for one platform key, and
 * app_update_check_record renders the outcome. The two steps fail separately: missing version text
 * or a bad date stops the reading, while an unusable package entry shows up on selection. The
 * check time is passed in as a fixed number, so whole output texts can be compared.
 */
#include "update/app_update_manifest.h"

#include <gtest/gtest.h>

#include "support/json_writer.h"
#include "test_support/result_text.h"
#include "update/app_update_check.h"
#include "update/app_update_version.h"

namespace {

using qv::test::error_of;

// The interface parses and formats the date itself, so it gets RFC 3339 in the form its date
// parser is bound to read, never a display text.
TEST(AppUpdateManifest, PublicationDatesAreSentAsRfc3339) {
  // An empty output means that the input must be refused.
  struct Case {
    std::string_view input;
    std::string_view output;
  };
  // Accepted dates keep their offset, except that a zero offset becomes Z, and a fraction comes
  // out with three digits: .25 turns into .250 and twelve digits into .123. Whole seconds get no
  // fraction. Refused are 29 February outside a leap year, hour 24, a missing offset, a dot
  // without digits, a date alone and an offset without its colon.
  const Case cases[] = {
      {"2026-03-05T00:07:09.100-05:30", "2026-03-05T00:07:09.100-05:30"},
      {"2025-01-15T08:30:00Z", "2025-01-15T08:30:00Z"},
      {"2025-01-15 08:30:00.25+08:00", "2025-01-15T08:30:00.250+08:00"},
      {"2024-02-29t23:59:59.123456789123-05:30", "2024-02-29T23:59:59.123-05:30"},
      {"0999-12-01T00:00:07.5-00:00", "0999-12-01T00:00:07.500Z"},
      {"2025-01-15T08:30:00+00:00", "2025-01-15T08:30:00Z"},
      {"2025-02-29T00:00:00Z", ""},
      {"2025-01-15T24:00:00Z", ""},
      {"2025-01-15T08:30:00", ""},
      {"2025-01-15T08:30:00.Z", ""},
      {"2025-01-15", ""},
      {"2025-01-15T08:30:00+0800", ""},
  };
  for (const Case& c : cases) {
    const auto normalized = qv::update::normalize_publication_date(c.input);
    if (c.output.empty()) {
      EXPECT_EQ(error_of(normalized),
                "'" + std::string(c.input) + "' is not an RFC 3339 date and time");
    } else {
      // An unexpected refusal yields the text "failed", so it is reported as a mismatch with its
      // input and the loop goes on.
      EXPECT_EQ(normalized.value_or("failed"), c.output) << c.input;
    }
  }
}

TEST(AppUpdateManifest, VersionsOrderBySemanticVersionPrecedence) {
  // Each entry must rank below the next. Plain text order would fail here: 1.8.2 precedes 1.8.12
  // and beta.2 precedes beta.11 because numeric parts compare as numbers. A numeric identifier
  // ranks below a word, and a pre-release below its release.
  const std::string_view ascending[] = {
      "0.9.99",        "1.8.2",          "1.8.12-alpha", "1.8.12-alpha.1", "1.8.12-alpha.beta",
      "1.8.12-beta.2", "1.8.12-beta.11", "1.8.12-rc.1",  "1.8.12",         "1.9.0",
      "10.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const auto lower = qv::update::parse_update_version(ascending[i]).value();
    const auto higher = qv::update::parse_update_version(ascending[i + 1]).value();
    EXPECT_EQ(qv::update::compare_update_versions(lower, higher), std::strong_ordering::less)
        << ascending[i] << " < " << ascending[i + 1];
    EXPECT_EQ(qv::update::compare_update_versions(higher, lower), std::strong_ordering::greater);
  }
  // Build metadata after the plus sign takes no part in the ordering.
  EXPECT_EQ(
      qv::update::compare_update_versions(qv::update::parse_update_version("1.9.0+build.7").value(),
                                          qv::update::parse_update_version("1.9.0").value()),
      std::strong_ordering::equal);
  for (std::string_view invalid :
       {"1.9", "v1.9.0", "01.9.0", "1.9.0-", "1.9.0-01", "1.9.0 ", "1..0"}) {
    EXPECT_EQ(error_of(qv::update::parse_update_version(invalid)),
              "'" + std::string(invalid) + "' is not a semantic version");
  }
}

// The check record of a manifest offering 1.9.0 with the given extra top-level members.
std::string record_of(const std::string& extra_members) {
  // The extra members are spliced in before the closing brace, so they must be empty or start with
  // a comma. The upper-case scheme and the explicit port 443 are expected to be gone from the
  // record's downloadUrl.
  const std::string text =
      "{\"version\":\"1.9.0\",\"url\":\"HTTPS://Host.example:443/pkg.exe\",\"signature\":\"s\"" +
      extra_members + "}";
  auto manifest = qv::update::read_update_manifest(text);
  // An error is returned as the text itself and so appears as a mismatch in the caller's
  // comparison.
  if (!manifest) return manifest.error();
  // Selection reads the manifest, so it must come before the manifest is moved into the outcome.
  // Without a platforms object the top-level url and signature serve.
  auto package = qv::update::select_update_package(*manifest, "linux-x86_64");
  if (!package) return package.error();
  const qv::update::UpdateCheckOutcome outcome(
      qv::update::OfferedUpdate{.manifest = std::move(*manifest),
                                .package = std::move(*package),
                                .current_version = "1.8.12"});
  return qv::write_compact_json(qv::update::app_update_check_record(outcome, "1.8.12", 42));
}

TEST(AppUpdateManifest, ForceAndMinimumVersionAreReadStrictly) {
  const std::string head =
      "{\"checkedAtEpochMs\":42,\"updateAvailable\":true,\"currentVersion\":\"1.8.12\","
      "\"latestVersion\":\"1.9.0\",\"target\":\"linux-x86_64\",\"downloadUrl\":"
      "\"https://host.example/pkg.exe\",";
  struct Case {
    std::string extra;
    std::string tail;
  };
  // Only a JSON true sets force, and only a non-blank string sets the minimum version, which is
  // trimmed. Other types count as absent, not as errors: "true" and 1 both give false. A force
  // inside a nested object has no effect.
  const Case cases[] = {
      {"", "\"notes\":null,\"pubDate\":null,\"force\":false,\"minSupportedVersion\":null}"},
      {",\"force\":true,\"min_supported_version\":\" 1.2.0 \",\"notes\":\"n\"",
       "\"notes\":\"n\",\"pubDate\":null,\"force\":true,\"minSupportedVersion\":\"1.2.0\"}"},
      {",\"force\":\"true\",\"min_supported_version\":\"   \"",
       "\"notes\":null,\"pubDate\":null,\"force\":false,\"minSupportedVersion\":null}"},
      {",\"force\":1,\"min_supported_version\":3",
       "\"notes\":null,\"pubDate\":null,\"force\":false,\"minSupportedVersion\":null}"},
      {",\"force\":null,\"platforms_note\":{\"force\":true}",
       "\"notes\":null,\"pubDate\":null,\"force\":false,\"minSupportedVersion\":null}"},
  };
  for (const Case& c : cases) EXPECT_EQ(record_of(c.extra), head + c.tail) << c.extra;
}

TEST(AppUpdateManifest, ThePackageIsTakenUnderThisPlatformKey) {
  const auto manifest = qv::update::read_update_manifest(
      "{\"version\":\"2.0.0\",\"platforms\":{\"windows-x86_64\":{\"url\":\"https://w.example/"
      "a.exe\","
      "\"signature\":\"w\"},\"linux-x86_64\":{\"url\":\"https://l.example/"
      "a.zip\",\"signature\":\"l\"}}}");
  ASSERT_TRUE(manifest) << manifest.error();
  const auto linux_package = qv::update::select_update_package(*manifest, "linux-x86_64");
  ASSERT_TRUE(linux_package) << linux_package.error();
  EXPECT_EQ(linux_package->url, "https://l.example/a.zip");
  EXPECT_EQ(linux_package->signature, "l");
  // When platforms lacks the key, the error names that key; another platform's package is not
  // offered in its place.
  EXPECT_EQ(error_of(qv::update::select_update_package(*manifest, "darwin-aarch64")),
            "the update manifest offers no package for darwin-aarch64");

  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // These fail while the manifest is read, before a platform is chosen. Unlike force, notes of the
  // wrong type are an error.
  const Case broken[] = {
      {"[1]", "the update manifest is not a JSON object"},
      {"{\"notes\":\"n\"}", "the update manifest has no \"version\" text at its top level"},
      {"{\"version\":\"2.0.0\",\"notes\":5}", "the update manifest's \"notes\" is not a string"},
      {"{\"version\":\"2.0.0\",\"pub_date\":\"yesterday\"}",
       "the update manifest's pub_date 'yesterday' is not an RFC 3339 date and time"},
  };
  for (const Case& c : broken)
    EXPECT_EQ(error_of(qv::update::read_update_manifest(c.text)), c.message);
  EXPECT_EQ(error_of(qv::update::read_update_manifest("{\"version\":"))
                .rfind("the update manifest is not valid JSON: ", 0),
            0u);
  // These manifests read without error and fail only when a package is selected, which is why the
  // loop asserts that reading succeeded.
  const Case unusable[] = {
      {"{\"version\":\"2.0.0\",\"signature\":\"s\"}",
       "the update manifest has no \"url\" text at its top level"},
      {"{\"version\":\"2.0.0\",\"platforms\":[]}",
       "the update manifest's \"platforms\" is not an object"},
      {"{\"version\":\"2.0.0\",\"platforms\":{\"linux-x86_64\":{\"url\":\"https://l.example/"
       "a.zip\"}}}",
       "the update manifest has no \"signature\" text for linux-x86_64"},
      {"{\"version\":\"2.0.0\",\"url\":\"not a url\",\"signature\":\"s\"}",
       "the update package address not a url is invalid: "},
  };
  for (const Case& c : unusable) {
    const auto offered = qv::update::read_update_manifest(c.text);
    ASSERT_TRUE(offered) << offered.error();
    const std::string message =
        error_of(qv::update::select_update_package(*offered, "linux-x86_64"));
    // Searching backwards from position 0 tests for a prefix, since the address error goes on with
    // a detail that is not pinned here.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

}  // namespace
