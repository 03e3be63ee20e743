// CredentialStore: the system's store of secrets (on this desktop the Secret Service). A
// credential is a byte blob under a target name; reading
// tells a missing credential apart from a failure, and deleting a missing credential succeeds.
// Implementations: the Secret Service through libsecret (secret_service_credential_store.h),
// which the program uses, and an in-memory one for tests (credential_store_in_memory.h).
//
// The free functions below are what callers use: they add the size limit, the UTF-8 check and
// the failure texts. Implementations must be safe to call from several threads at once.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::platform {

// A failure of the store: the numeric code it reported and, where it gave one, why.
struct CredentialStoreError {
  std::uint32_t code = 0;
  std::string cause;
};

template <typename T>
using CredentialStoreResult = std::expected<T, CredentialStoreError>;

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The blob under the target, or nothing when there is no such credential.
  virtual CredentialStoreResult<std::optional<std::string>> read(std::string_view target) = 0;
  // Creates or replaces the credential.
  virtual CredentialStoreResult<void> write(std::string_view target, std::string_view blob) = 0;
  // Removes the credential; a missing one is success.
  virtual CredentialStoreResult<void> remove(std::string_view target) = 0;
};

// The largest blob a credential holds (its size travels as an unsigned 32-bit count).
inline constexpr std::uint64_t kMaxCredentialBlobBytes = 4'294'967'295ULL;

// The credential's text, nothing when it does not exist (an empty blob is the empty string).
// Fails with "failed to read secret from the Secret Service (TARGET): CAUSE" or
// "secret from the Secret Service for TARGET is not UTF-8: FAULT". CAUSE is the store's reason,
// or "error CODE" when it gave only a code.
Result<std::optional<std::string>> credential_manager_read(CredentialStore& store,
                                                           std::string_view target);

// Fails with "secret value for TARGET exceeded supported Secret Service blob size limits"
// (nothing written) or "failed to write secret to the Secret Service (TARGET): CAUSE".
Status credential_manager_write(CredentialStore& store, std::string_view target,
                                std::string_view value);

// Succeeds also when there was no credential; otherwise fails with
// "failed to delete secret from the Secret Service (TARGET): CAUSE".
Status credential_manager_delete(CredentialStore& store, std::string_view target);

// Why the bytes are not UTF-8, worded like "invalid utf-8 sequence of 1 bytes from index 3" or
// "incomplete utf-8 byte sequence from index 5"; nothing when they are valid.
std::optional<std::string> describe_utf8_fault(std::string_view bytes);

}  // namespace qv::platform
