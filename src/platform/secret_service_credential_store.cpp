#include "platform/secret_service_credential_store.h"

#include <libsecret/secret.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_messages.h"

namespace qv::platform {
namespace {

// Items are matched by the target alone, so an item put there by hand (secret-tool) is found
// as well; the schema name is still stored on the items this store writes.
const SecretSchema* credential_schema() {
  static const SecretSchema schema = {
      .name = "com.quorvane.desktop.Credential",
      .flags = SECRET_SCHEMA_DONT_MATCH_NAME,
      .attributes = {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
  };
  return &schema;
}

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

struct ConnectionUnref {
  void operator()(GDBusConnection* connection) const { g_object_unref(connection); }
};

// Words what went wrong, since a bare GError code (mostly 0, G_IO_ERROR_FAILED) tells nothing:
// no session bus to talk over, no Secret Service on the bus, or the D-Bus error's own text.
std::string cause_of(const GError* error) {
  GError* bus_error = nullptr;
  std::unique_ptr<GDBusConnection, ConnectionUnref> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &bus_error));
  if (!bus) {
    ErrorPtr owned(bus_error);
    return fill_message(kNoSessionBus, "cause", owned ? owned->message : error->message);
  }
  if (g_dbus_error_is_remote_error(error)) {
    std::unique_ptr<gchar, decltype(&g_free)> name(g_dbus_error_get_remote_error(error), g_free);
    const std::string_view remote = name ? name.get() : "";
    if (remote == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        remote == "org.freedesktop.DBus.Error.NameHasNoOwner") {
      return fill_message(kSecretServiceMissing, "cause", error->message);
    }
  }
  return error->message;
}

CredentialStoreError error_from(GError* raw) {
  ErrorPtr error(raw);
  return CredentialStoreError{static_cast<std::uint32_t>(error->code), cause_of(error.get())};
}

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// The keyring's name in an object path of the service: ".../collection/NAME[/ITEM]".
std::string keyring_name(std::string_view path) {
  constexpr std::string_view marker = "/collection/";
  const std::size_t start = path.find(marker);
  if (start == std::string_view::npos) return std::string(path);
  const std::string_view rest = path.substr(start + marker.size());
  return std::string(rest.substr(0, rest.find('/')));
}

CredentialStoreError locked_keyring_error(std::string_view path) {
  return CredentialStoreError{
      0, "the keyring \"" + keyring_name(path) + "\" is locked and was not unlocked"};
}

// The service answers a lookup or a removal whose only item lies in a locked keyring (after
// its unlock prompt was refused or could not be shown) as if there were no item; this finds
// such an item, so that a locked keyring is never taken for a missing secret.
std::optional<CredentialStoreError> locked_item_under(const std::string& name) {
  GHashTable* attributes =
      secret_attributes_build(credential_schema(), "target", name.c_str(), nullptr);
  GError* error = nullptr;
  GList* items = secret_service_search_sync(nullptr, credential_schema(), attributes,
                                            SECRET_SEARCH_ALL, nullptr, &error);
  g_hash_table_unref(attributes);
  if (error != nullptr) return error_from(error);
  std::optional<CredentialStoreError> locked;
  for (GList* entry = items; entry != nullptr; entry = entry->next) {
    auto* item = static_cast<SecretItem*>(entry->data);
    if (!locked && secret_item_get_locked(item)) {
      locked = locked_keyring_error(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)));
    }
  }
  g_list_free_full(items, g_object_unref);
  return locked;
}

// The keyring new items go to, when it is locked still after the store's own unlock attempt.
std::optional<CredentialStoreError> locked_default_keyring() {
  GError* error = nullptr;
  std::unique_ptr<SecretService, ObjectUnref> service(
      secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
  if (error != nullptr) {
    g_error_free(error);
    return std::nullopt;
  }
  std::unique_ptr<SecretCollection, ObjectUnref> collection(secret_collection_for_alias_sync(
      service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
  if (error != nullptr) {
    g_error_free(error);
    return std::nullopt;
  }
  if (!collection || !secret_collection_get_locked(collection.get())) return std::nullopt;
  return locked_keyring_error(g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get())));
}

}  // namespace

CredentialStoreResult<std::optional<std::string>> SecretServiceCredentialStore::read(
    std::string_view target) {
  const std::string name(target);
  GError* error = nullptr;
  ValuePtr value(secret_password_lookup_binary_sync(credential_schema(), nullptr, &error, "target",
                                                    name.c_str(), nullptr));
  if (error != nullptr) return std::unexpected(error_from(error));
  if (!value) {
    if (auto locked = locked_item_under(name)) return std::unexpected(std::move(*locked));
    return std::optional<std::string>();
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  return std::optional<std::string>(std::string(bytes, length));
}

CredentialStoreResult<void> SecretServiceCredentialStore::write(std::string_view target,
                                                                std::string_view blob) {
  const std::string name(target);
  ValuePtr value(secret_value_new(blob.data(), static_cast<gssize>(blob.size()), "text/plain"));
  GError* error = nullptr;
  const gboolean stored = secret_password_store_binary_sync(
      credential_schema(), SECRET_COLLECTION_DEFAULT, name.c_str(), value.get(), nullptr, &error,
      "target", name.c_str(), nullptr);
  if (error != nullptr || !stored) {
    if (auto locked = locked_default_keyring()) {
      if (error != nullptr) g_error_free(error);
      return std::unexpected(std::move(*locked));
    }
  }
  if (error != nullptr) return std::unexpected(error_from(error));
  if (!stored) {
    return std::unexpected(CredentialStoreError{0, std::string(kSecretNotStored)});
  }
  return {};
}

CredentialStoreResult<void> SecretServiceCredentialStore::remove(std::string_view target) {
  const std::string name(target);
  GError* error = nullptr;
  // FALSE without an error means no item matched, which counts as removed, unless the item is
  // there in a keyring that stayed locked.
  const gboolean removed = secret_password_clear_sync(credential_schema(), nullptr, &error,
                                                      "target", name.c_str(), nullptr);
  if (error != nullptr) return std::unexpected(error_from(error));
  if (!removed) {
    if (auto locked = locked_item_under(name)) return std::unexpected(std::move(*locked));
  }
  return {};
}

CredentialStore& system_credential_store() {
  static SecretServiceCredentialStore store;
  return store;
}

}  // namespace qv::platform
