// The announced platform address and its failover bookkeeping, kept in
// WORKSPACE/entitlement/remote-endpoint.json: after three transport failures in a row the
// client swaps once to the announced fallback, from the eighth on it uses the built-in address
// until a request succeeds. Every load-change-save runs under one process-wide lock and every
// save replaces the file atomically, so concurrent outcomes are all counted and a reader never
// sees half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/json_value.h"
#include "support/result.h"

namespace qv::entitlement {

struct RemoteEndpoint {
  std::string base_url;
  std::string fallback_url;
  std::int64_t version = 0;
  std::uint64_t fetched_at_epoch_ms = 0;
  std::uint32_t fail_count = 0;
  bool swapped = false;
  std::string previous_url;
  std::uint64_t switched_at_epoch_ms = 0;

  bool operator==(const RemoteEndpoint&) const = default;
};

std::filesystem::path remote_endpoint_path(const std::filesystem::path& workspace_root);

// Nothing for a missing, unreadable or malformed file.
std::optional<RemoteEndpoint> load_remote_endpoint(const std::filesystem::path& workspace_root);
Status save_remote_endpoint(const std::filesystem::path& workspace_root,
                            const RemoteEndpoint& record);

// The announced address, trimmed and without trailing slashes, unless it is empty or eight
// failures in a row have passed.
std::optional<std::string> remote_endpoint_base_url(const std::filesystem::path& workspace_root);

// Counts one request outcome; the swap or fall-back message when this outcome caused one.
std::optional<std::string> record_endpoint_result(const std::filesystem::path& workspace_root,
                                                  bool success);

// Counts the outcome against the process's workspace root (nothing before the set-up stored
// it) and writes "[platform-endpoint] MESSAGE" when the count swapped or fell back.
void report_endpoint_outcome(bool success);

// An announced address: trimmed, trailing slashes stripped, https origin only (empty allowed).
Result<std::string> validate_endpoint_url(std::string_view raw);

// Applies a verified configuration's apiBaseUrl/apiBaseUrlFallback; true when the stored
// address changed.
Result<bool> apply_remote_endpoint(const std::filesystem::path& workspace_root,
                                   const JsonValue& payload, std::int64_t version);

}  // namespace qv::entitlement
