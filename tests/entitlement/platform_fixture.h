// A workspace whose platform is the loopback double: device keys go to an in-memory credential
// store, the settings point the client at the double, and the cached identity state starts and
// ends empty.
#pragma once

#include <string>

#include "doubles/platform_double.h"
#include "entitlement/device_key_store.h"
#include "entitlement/identity_loading.h"
#include "platform/credential_store_in_memory.h"
#include "test_support/command_workspace.h"

namespace qv::test {

struct PlatformWorkspace : CommandWorkspace {
  platform::InMemoryCredentialStore store;
  PlatformDouble platform;

  void SetUp() override {
    entitlement::set_device_credential_store_for_testing(&store);
    entitlement::reset_platform_identity_state();
    point_at(platform.base_url());
  }
  void TearDown() override {
    entitlement::reset_platform_identity_state();
    entitlement::set_device_credential_store_for_testing(nullptr);
  }

  void point_at(const std::string& base_url) {
    call_ok("platform_settings_update", {{"input", {{"baseUrl", base_url}}}});
  }
  std::filesystem::path entitlement() const { return home.workspace_root() / "entitlement"; }
};

}  // namespace qv::test
