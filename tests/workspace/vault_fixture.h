// A workspace folder of its own and an in-memory credential store for one vault test, with
// shorthands for putting vault files in place and reading them back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/credential_store_in_memory.h"
#include "test_support/scoped_data_home.h"
#include "workspace/vault_files.h"

namespace qv::workspace {

class VaultTest : public ::testing::Test {
 protected:
  std::filesystem::path manifest_file() const { return secrets_manifest_path(workspace); }
  std::filesystem::path fallback_file() const { return vault_fallback_path(workspace); }

  void write_fallback(const std::string& entries_json) {
    test::write_file(fallback_file(), R"({"schemaVersion":1,"entries":)" + entries_json +
                                          R"(,"updatedAtEpochMs":7})");
  }
  void write_manifest(const std::string& descriptors_json) {
    test::write_file(manifest_file(),
                     R"({"schemaVersion":1,"vaultBackend":"unconfigured","encryptedAtRest":false,)"
                     R"("keyDescriptors":)" +
                         descriptors_json + R"(,"warnings":[],"updatedAtEpochMs":5})");
  }

  test::ScopedDataHome home;
  std::filesystem::path workspace = home.workspace_root();
  platform::InMemoryCredentialStore store;
};

// A fallback entry's JSON with the given encoding and value.
inline std::string fallback_entry(const std::string& encoding, const std::string& value,
                                  bool encrypted = false) {
  return R"({"encoding":")" + encoding + R"(","encrypted":)" + (encrypted ? "true" : "false") +
         R"(,"value":")" + value + R"(","importedFrom":"legacy","importedAtEpochMs":42})";
}

}  // namespace qv::workspace
