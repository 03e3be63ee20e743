// InMemoryCredentialStore: a CredentialStore held in a map, for tests. Besides plain storage it
// can be told to fail reads of chosen targets, or every write or delete, with a given code, so
// that the error paths of the vault can be exercised. Guarded by a mutex.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/credential_store.h"

namespace qv::platform {

class InMemoryCredentialStore final : public CredentialStore {
 public:
  CredentialStoreResult<std::optional<std::string>> read(std::string_view target) override;
  CredentialStoreResult<void> write(std::string_view target, std::string_view blob) override;
  CredentialStoreResult<void> remove(std::string_view target) override;

  // Puts a blob in place directly, bypassing any injected failure (any bytes, UTF-8 or not).
  void put(std::string target, std::string blob);
  // The blob held under the target, read without any injected failure.
  std::optional<std::string> peek(const std::string& target) const;
  std::size_t size() const;

  void fail_reads_of(std::string target, std::uint32_t code);
  void fail_writes(std::uint32_t code);
  void fail_deletes(std::uint32_t code);
  // Ends every injected failure: reads, writes and deletes work again.
  void stop_failing();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> credentials_;
  std::map<std::string, std::uint32_t, std::less<>> failing_reads_;
  std::optional<std::uint32_t> write_failure_;
  std::optional<std::uint32_t> delete_failure_;
};

}  // namespace qv::platform
