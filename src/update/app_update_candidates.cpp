/*
 * Turns the updater configuration and the platform address into updaters ready to be asked. The
 * configuration reader picks the well-typed members out of the JSON, the candidate list puts the
 * feeds in order, and each candidate is then filled in and validated on its own. A candidate that
 * fails drops out without stopping the next, so the platform feed and the configured feeds can
 * stand in for each other.
 */
#include "update/app_update_candidates.h"

#include <fmt/format.h>

#include <cstdio>

#include "support/http_url.h"
#include "support/unicode_trim.h"
#include "update/app_update_version.h"
#include "update/update_messages.h"

namespace qv::update {
namespace {

Status check_endpoint(const std::string& endpoint, bool insecure_allowed) {
  const http::ParsedUrl url = QV_TRY(http::parse_absolute_url(endpoint));
  if (url.scheme != "https" && !insecure_allowed) {
    return failure(fill_message(kInsecureEndpoint, "endpoint", endpoint));
  }
  return {};
}

// Builds one updater; the failure text says which step failed, as the stderr line reports it.
Result<ReadyUpdater> build_updater(const UpdaterEnvironment& environment,
                                   const UpdateCandidate& candidate) {
  const UpdaterConfiguration& configuration = environment.configuration;
  ReadyUpdater updater{
      .endpoints = configuration.endpoints,
      .current_version_text = environment.current_version,
      .platform_key = environment.platform_key,
      .public_key = configuration.public_key,
      .ca_file = environment.ca_file,
      .limits = environment.limits,
  };
  // The platform feed replaces the configured endpoints instead of joining them. It is checked
  // here, ahead of the loop below, so that its failure gets its own message and not the runtime
  // one.
  if (candidate.platform_feed) {
    if (Status valid =
            check_endpoint(*candidate.platform_feed, configuration.insecure_transport_allowed);
        !valid) {
      return failure(fill_message(kInvalidUpdaterEndpoint, "cause", valid.error()));
    }
    updater.endpoints = {*candidate.platform_feed};
  }
  const auto runtime_failure = [](std::string_view cause) {
    return failure(fill_message(kUpdaterRuntimeFailed, "cause", cause));
  };
  if (updater.endpoints.empty()) return runtime_failure(kNoEndpointConfigured);
  // One bad address rejects the whole updater, even when the others in the list are valid.
  for (const std::string& endpoint : updater.endpoints) {
    if (Status valid = check_endpoint(endpoint, configuration.insecure_transport_allowed); !valid) {
      return runtime_failure(valid.error());
    }
  }
  // Parsed only to reject a bad version early; the updater keeps the text, and ask_endpoint parses
  // it again to compare.
  if (auto version = parse_update_version(updater.current_version_text); !version) {
    return runtime_failure(fill_message(kCurrentVersionInvalid, "cause", version.error()));
  }
  auto mode = platform::parse_install_mode(configuration.install_mode);
  if (!mode) return runtime_failure(mode.error());
  updater.install_mode = *mode;
  return updater;
}

}  // namespace

// Each member is judged by itself: one that is missing or of the wrong type keeps its default,
// such as "passive" for the install mode, and the others are still read.
UpdaterConfiguration read_updater_configuration(const JsonValue& plugins) {
  UpdaterConfiguration configuration;
  const auto section = plugins.find("updater");
  if (section == plugins.end() || !section->is_object()) return configuration;
  if (const auto endpoints = section->find("endpoints");
      endpoints != section->end() && endpoints->is_array()) {
    // An entry that is not a string is skipped and the rest keep their order, which is the order
    // they are asked in.
    for (const JsonValue& endpoint : *endpoints) {
      if (endpoint.is_string()) configuration.endpoints.push_back(endpoint.get<std::string>());
    }
  }
  if (const auto key = section->find("pubkey"); key != section->end() && key->is_string()) {
    configuration.public_key = key->get<std::string>();
  }
  if (const auto windows = section->find("windows");
      windows != section->end() && windows->is_object()) {
    if (const auto mode = windows->find("installMode");
        mode != windows->end() && mode->is_string()) {
      configuration.install_mode = mode->get<std::string>();
    }
  }
  // Only a JSON boolean counts, so the string "true" leaves insecure transport off.
  if (const auto insecure = section->find("dangerousInsecureTransportProtocol");
      insecure != section->end() && insecure->is_boolean()) {
    configuration.insecure_transport_allowed = insecure->get<bool>();
  }
  return configuration;
}

std::vector<UpdateCandidate> list_update_candidates(
    const std::optional<std::string>& platform_base) {
  std::vector<UpdateCandidate> candidates;
  if (platform_base) {
    std::string_view base = support::trim_unicode_whitespace(*platform_base);
    // A base that does not begin with "http" is passed over without a message; only one that gets
    // past this test and then fails to parse is reported.
    if (base.size() >= 4 && base.starts_with("http")) {
      while (base.ends_with('/')) base.remove_suffix(1);
      const std::string feed = fmt::format("{}/v1/updates/{}", base, kUpdateChannel);
      if (auto url = http::parse_absolute_url(feed); url) {
        candidates.push_back(UpdateCandidate{feed});
      } else {
        std::fprintf(stderr, "[updater] ignoring malformed platform endpoint %s: %s\n",
                     feed.c_str(), url.error().c_str());
      }
    }
  }
  // The empty candidate stands for the configured feeds. It is added whatever became of the base,
  // so the list is never empty, and last, so the platform feed is asked first.
  candidates.push_back(UpdateCandidate{});
  return candidates;
}

std::vector<ReadyUpdater> build_updater_candidates(const UpdaterEnvironment& environment) {
  std::vector<ReadyUpdater> updaters;
  std::optional<std::string> last_failure;
  for (const UpdateCandidate& candidate : list_update_candidates(environment.platform_base)) {
    auto updater = build_updater(environment, candidate);
    if (updater) {
      updaters.push_back(std::move(*updater));
    } else {
      // Only the latest failure is kept, and it is printed only when no updater was built; if
      // another candidate works, it goes unreported.
      last_failure = std::move(updater).error();
    }
  }
  if (updaters.empty()) {
    std::fprintf(stderr, "[updater] no updater candidate could be built: %s\n",
                 last_failure.value_or("unknown error").c_str());
  }
  return updaters;
}

}  // namespace qv::update
