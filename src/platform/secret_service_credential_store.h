// SecretServiceCredentialStore: the CredentialStore of the program, kept by the desktop's
// Secret Service (gnome-keyring, KWallet, ...) through libsecret. Each credential is one item
// of the default collection, so it outlives the session like a credential persisted for the
// machine; the item carries the attribute "target" holding the target name (so
// `secret-tool lookup target NAME` finds it), its label is the target and its secret the blob.
// A failure carries the code of the GError that libsecret reported.
//
// Every call is a synchronous D-Bus round trip with its own main context, so any thread may
// call at any time; nothing is cached.
#pragma once

#include "platform/credential_store.h"

namespace qv::platform {

class SecretServiceCredentialStore final : public CredentialStore {
 public:
  CredentialStoreResult<std::optional<std::string>> read(std::string_view target) override;
  CredentialStoreResult<void> write(std::string_view target, std::string_view blob) override;
  CredentialStoreResult<void> remove(std::string_view target) override;
};

// The store the program keeps its credentials in: one Secret Service store for the process.
CredentialStore& system_credential_store();

}  // namespace qv::platform
