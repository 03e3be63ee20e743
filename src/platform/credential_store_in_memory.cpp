/*
 * Keeps credentials in a map and plays back failures on request. read, write and remove look for
 * an injected failure first and, if one applies, return its code and leave the stored credentials
 * as they are; put, peek and size pass it by. Every method takes the same mutex, so failures can
 * be switched while other threads use the store.
 */
#include "platform/credential_store_in_memory.h"

namespace qv::platform {

CredentialStoreResult<std::optional<std::string>> InMemoryCredentialStore::read(
    std::string_view target) {
  std::lock_guard lock(mutex_);
  if (auto failing = failing_reads_.find(target); failing != failing_reads_.end()) {
    // Only the code is set and the cause stays empty, so credential_manager_read reports code 5 as
    // "error 5" and code 0 as the store giving no reason.
    return std::unexpected(CredentialStoreError{failing->second});
  }
  auto found = credentials_.find(target);
  // An empty optional inside a successful result means "no such credential"; a stored empty blob
  // comes back as an empty string instead.
  if (found == credentials_.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

CredentialStoreResult<void> InMemoryCredentialStore::write(std::string_view target,
                                                           std::string_view blob) {
  std::lock_guard lock(mutex_);
  if (write_failure_) return std::unexpected(CredentialStoreError{*write_failure_});
  credentials_.insert_or_assign(std::string(target), std::string(blob));
  return {};
}

CredentialStoreResult<void> InMemoryCredentialStore::remove(std::string_view target) {
  std::lock_guard lock(mutex_);
  if (delete_failure_) return std::unexpected(CredentialStoreError{*delete_failure_});
  if (auto found = credentials_.find(target); found != credentials_.end()) {
    credentials_.erase(found);
  }
  return {};
}

void InMemoryCredentialStore::put(std::string target, std::string blob) {
  std::lock_guard lock(mutex_);
  credentials_.insert_or_assign(std::move(target), std::move(blob));
}

std::optional<std::string> InMemoryCredentialStore::peek(const std::string& target) const {
  std::lock_guard lock(mutex_);
  auto found = credentials_.find(target);
  if (found == credentials_.end()) return std::nullopt;
  return found->second;
}

std::size_t InMemoryCredentialStore::size() const {
  std::lock_guard lock(mutex_);
  return credentials_.size();
}

void InMemoryCredentialStore::fail_reads_of(std::string target, std::uint32_t code) {
  std::lock_guard lock(mutex_);
  // A second call for the same target replaces its code.
  failing_reads_.insert_or_assign(std::move(target), code);
}

void InMemoryCredentialStore::fail_writes(std::uint32_t code) {
  std::lock_guard lock(mutex_);
  write_failure_ = code;
}

void InMemoryCredentialStore::stop_failing() {
  std::lock_guard lock(mutex_);
  // Only the injected failures go; the credentials stay.
  failing_reads_.clear();
  write_failure_.reset();
  delete_failure_.reset();
}

void InMemoryCredentialStore::fail_deletes(std::uint32_t code) {
  std::lock_guard lock(mutex_);
  delete_failure_ = code;
}

}  // namespace qv::platform
