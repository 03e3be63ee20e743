// A workspace of its own with an in-memory credential store and the provider doubles, for the
// host tests of the direct-provider calls: keys go in through the vault's writer, settings
// through the settings command's own function.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ai/provider_http.h"
#include "ai/provider_settings.h"
#include "doubles/provider_double.h"
#include "platform/credential_store_in_memory.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"
#include "workspace/vault_write.h"

namespace qv::test {

// A key with the bytes that break a query or a form when sent unescaped.
inline const std::string kAwkwardKey = "sk-a&b+c=d/e%f g";

struct ProviderTest : testing::Test {
  ScopedDataHome home;
  std::filesystem::path root = home.workspace_root();
  platform::InMemoryCredentialStore store;
  ProviderDouble double_;
  ai::ProviderClient client{std::chrono::milliseconds(2000)};

  void store_key(const std::string& key_name, const std::string& value) {
    auto written = workspace::write_secret(root, {key_name, std::nullopt, std::nullopt, value}, store);
    ASSERT_TRUE(written) << written.error();
  }
  void store_provider_key(const std::string& id, const std::string& value) {
    store_key(ai::provider_key_name(id), value);
  }
  // The provider's stored address (and model, when given).
  void configure(const std::string& provider, const std::string& base_url,
                 const std::string& model = "", bool set_as_default = false) {
    auto updated = ai::update_provider_config(
        root, {provider, base_url, model, set_as_default, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_TRUE(updated) << updated.error();
  }
  void set_default_provider(const std::string& id) {
    ASSERT_TRUE(workspace::modify_workspace_settings(root, [&](auto& document) {
      document.ai.default_provider = id;
      return Status{};
    }));
  }
};

}  // namespace qv::test
