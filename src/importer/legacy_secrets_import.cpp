/*
 * Turns a staged file of old secure settings into vault secrets in two phases. The first sorts the
 * entries in memory into a Conversion, as readable secrets or opaque payloads, and writes nothing,
 * so a parse failure there leaves the workspace as it was. The second saves the manifest and the
 * fallback file under the workspace lock, then writes the readable values one by one. Before a
 * credential is replaced, its former value goes into the caller's journal, which
 * restore_vault_values walks backwards to undo a failed run.
 */
#include "importer/legacy_secrets_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>
#include <utility>

#include "importer/import_messages.h"
#include "importer/migration_steps.h"
#include "support/atomic_write.h"
#include "support/clock.h"
#include "support/file_text.h"
#include "support/unicode_trim.h"
#include "workspace/vault_files.h"
#include "workspace/vault_keys.h"
#include "workspace/vault_write.h"
#include "workspace/workspace_file_lock.h"

namespace qv::importer {
namespace {

namespace fs = std::filesystem;
using workspace::SecretKeyDescriptor;

// Goes into both the manifest descriptor and the later vault write of an opaque key, so the two
// carry the same purpose.
constexpr std::string_view kOpaquePurpose =
    "Opaque legacy secure payload preserved for later migration tooling.";
constexpr std::string_view kProviderMapKey = "brisel_secure_provider_api_keys";

struct SingleLegacyKey {
  std::string_view legacy_key, target, provider, purpose;
};

// Matched by exact spelling: a key that differs in letter case falls through to the opaque branch
// of the import.
constexpr SingleLegacyKey kSingleKeys[] = {
    {"brisel_api_key", "provider.openai.api_key", "openai",
     "Imported legacy OpenAI API key from desktop compatibility storage."},
    {"brisel_secure_exa_pool_api_key", "provider.exa_pool.api_key", "exa_pool",
     "Imported Exa Pool API key from the legacy desktop secure settings store."},
};

// Built from text already trimmed and found not blank.
struct ImportedSecret {
  std::string target, provider, purpose, value;
};

// `stored` is the entry's value exactly as it was in the file, still encoded. `encrypted` picks
// the destination: the fallback file when true, an ordinary journalled vault write when false.
struct OpaquePayload {
  std::string vault_key, legacy_key, stored;
  bool encrypted = false;
};

// `imported` and `descriptors` hold at most one element per target, which
// record_imported_legacy_secret keeps true. Opaque payloads have a descriptor too, so
// `descriptors` covers both lists.
struct Conversion {
  std::uint64_t imported_at = 0;
  std::vector<ImportedSecret> imported;
  std::vector<OpaquePayload> opaque;
  std::vector<SecretKeyDescriptor> descriptors;
  LegacySecretsImportSummary summary;
};

// The last value recorded for a target wins: the earlier secret and its descriptor are removed
// before the new ones are appended, so the new one also takes the later place in the write order.
void record_imported_legacy_secret(Conversion& conversion, ImportedSecret secret) {
  auto same_target = [&](const ImportedSecret& other) { return other.target == secret.target; };
  if (auto earlier = std::ranges::find_if(conversion.imported, same_target);
      earlier != conversion.imported.end()) {
    conversion.summary.warnings.push_back(fmt::format(
        "duplicate secret target '{}' was overwritten by the latest imported legacy entry.",
        secret.target));
    conversion.imported.erase(earlier);
  }
  conversion.summary.imported_keys.push_back(secret.target);
  std::erase_if(conversion.descriptors,
                [&](const SecretKeyDescriptor& d) { return d.key == secret.target; });
  conversion.descriptors.push_back(
      {secret.target, secret.provider, secret.purpose, conversion.imported_at});
  // Moved last, because the lines above still copy the target, provider and purpose out of
  // `secret`.
  conversion.imported.push_back(std::move(secret));
}

// Key "foo" becomes "legacy.foo". No duplicate check is needed, since the legacy keys come from a
// map and the prefix keeps them apart from the "provider." targets.
void preserve_opaque_legacy_secret(Conversion& conversion, const std::string& legacy_key,
                                   const LegacySecureSettingEntry& entry, std::string_view reason) {
  std::string vault_key = "legacy." + legacy_key;
  conversion.summary.opaque_keys.push_back(vault_key);
  conversion.descriptors.push_back(
      {vault_key, std::nullopt, std::string(kOpaquePurpose), conversion.imported_at});
  conversion.summary.warnings.push_back(fmt::format("{} ({})", reason, legacy_key));
  conversion.opaque.push_back({std::move(vault_key), legacy_key, entry.value, entry.encrypted});
}

void import_legacy_provider_key(Conversion& conversion, const std::string& legacy_key,
                                const LegacySecureSettingEntry& entry, const SingleLegacyKey& row) {
  // Three outcomes: an error drops this entry with a warning and lets the import go on, an empty
  // optional means still encrypted, and otherwise `**decoded` is the text.
  auto decoded = decode_legacy_secure_value(legacy_key, entry);
  if (!decoded) {
    conversion.summary.warnings.push_back(decoded.error());
    return;
  }
  if (!*decoded) {
    preserve_opaque_legacy_secret(conversion, legacy_key, entry,
                                  "Legacy secure setting is still encrypted by Electron "
                                  "safeStorage and was preserved as an opaque payload.");
    return;
  }
  const std::string_view value = support::trim_unicode_whitespace(**decoded);
  // A blank key is dropped without a warning, and no descriptor is made for it.
  if (value.empty()) return;
  record_imported_legacy_secret(conversion, {std::string(row.target), std::string(row.provider),
                                             std::string(row.purpose), std::string(value)});
}

// A map that cannot be decoded costs a warning, but one that decodes to something other than a
// JSON map of strings fails the whole import. That happens before the vault files are touched.
Status import_provider_map(Conversion& conversion, const std::string& legacy_key,
                           const LegacySecureSettingEntry& entry) {
  auto decoded = decode_legacy_secure_value(legacy_key, entry);
  if (!decoded) {
    conversion.summary.warnings.push_back(decoded.error());
    return {};
  }
  if (!*decoded) {
    preserve_opaque_legacy_secret(conversion, legacy_key, entry,
                                  "Legacy provider API key map is still encrypted by Electron "
                                  "safeStorage and was preserved as an opaque payload.");
    return {};
  }
  auto map = parse_legacy_string_map(**decoded);
  if (!map) {
    return failure(
        fill_message(kParseProviderKeyMapFailed, {{"key", legacy_key}, {"cause", map.error()}}));
  }
  for (const auto& [name, key_text] : *map) {
    // Different names may lead to one canonical id. They then share a target, and the name that
    // sorts last supplies the value.
    const auto id = workspace::canonical_provider_id(name);
    if (!id) {
      conversion.summary.warnings.push_back(fmt::format(
          "unsupported provider key '{}' was skipped during legacy secure settings import.", name));
      continue;
    }
    const std::string_view value = support::trim_unicode_whitespace(key_text);
    if (value.empty()) continue;
    // The id "openai" gives "provider.openai.api_key", the same target that kSingleKeys uses, so a
    // map entry can replace a key imported on its own.
    record_imported_legacy_secret(
        conversion, {"provider." + *id + ".api_key", *id,
                     fmt::format("Imported {} API key from the legacy secure provider map.", *id),
                     std::string(value)});
  }
  return {};
}

// Secrets the workspace held before stay registered: the conversion's own descriptors first,
// then every earlier one it did not replace.
std::vector<SecretKeyDescriptor> merged_descriptors(
    const Conversion& conversion, const std::vector<SecretKeyDescriptor>& loaded) {
  std::vector<SecretKeyDescriptor> merged = conversion.descriptors;
  for (const SecretKeyDescriptor& earlier : loaded) {
    // Keys alone are compared. With new descriptors A and B and loaded ones B and C, the result is
    // A, B, C, where B has the new provider, purpose and time.
    const bool replaced = std::ranges::any_of(
        conversion.descriptors, [&](const SecretKeyDescriptor& d) { return d.key == earlier.key; });
    if (!replaced) merged.push_back(earlier);
  }
  return merged;
}

// The general lines come first and go to the manifest alone; the summary handed back to the caller
// keeps just the warnings for single entries.
std::vector<std::string> manifest_warnings(const Conversion& conversion) {
  std::vector<std::string> warnings;
  if (conversion.imported.empty()) {
    warnings.emplace_back(
        "No plaintext secret values were recoverable from the legacy secure settings store.");
  }
  if (!conversion.opaque.empty()) {
    warnings.push_back(fmt::format(
        "{} encrypted legacy secret payload(s) were preserved as opaque safeStorage blobs and "
        "still require follow-up decryption or manual re-entry.",
        conversion.opaque.size()));
  }
  warnings.insert(warnings.end(), conversion.summary.warnings.begin(),
                  conversion.summary.warnings.end());
  return warnings;
}

// The fallback file cannot be written again while an older workspace's plaintext entry is in
// it: those move into the credential store first, each journalled like an imported key, so a
// failed run puts the store back as the vault files go back. The record goes first even when it
// names no value yet: it is what puts the vault files back after a run killed past their write,
// whose manifest would otherwise name keys the store never got.
Status write_vault_files(const fs::path& workspace_root, const Conversion& conversion,
                         VaultWriteJournal& journal, platform::CredentialStore& store) {
  // Held until this function returns, so that loading, changing and saving both files is one step
  // to other holders of the lock. The value writes that follow in the import run after it is
  // released.
  const auto files = QV_TRY(workspace::lock_workspace_files(workspace_root));
  auto manifest = QV_TRY(workspace::load_secrets_manifest(workspace_root));
  auto fallback = QV_TRY(workspace::load_vault_fallback(workspace_root));
  for (const auto& [key, entry] : fallback.entries) {
    if (entry.encoding != workspace::VaultValueEncoding::utf8_plaintext) continue;
    // Reads what the store holds now, before the move below can write over it. An absent
    // credential is journalled as no value, which a restore turns into a delete.
    auto before =
        QV_TRY(platform::credential_manager_read(store, workspace::vault_credential_target(key)));
    journal.entries.push_back({key, std::move(before)});
  }
  if (journal.persist) QV_TRY_STATUS(journal.persist(journal.entries));
  // Has to come before both saves, so that any change it makes to the manifest or the fallback
  // entries reaches the disk with them.
  QV_TRY_STATUS(workspace::move_plaintext_entries_to_store(store, manifest, fallback, {},
                                                           conversion.imported_at));
  // The old list is read in full before the result is assigned over it. Warnings, by contrast, are
  // replaced outright and those of an earlier run are not kept.
  manifest.key_descriptors = merged_descriptors(conversion, manifest.key_descriptors);
  manifest.warnings = manifest_warnings(conversion);
  QV_TRY_STATUS(workspace::save_secrets_manifest(workspace_root, manifest));

  fallback.schema_version = 1;
  fallback.updated_at_epoch_ms = conversion.imported_at;
  // Only payloads still encrypted belong in this file; the others are written as vault values
  // after this function. Assigning by key replaces an entry that an earlier run left under the
  // same name.
  for (const OpaquePayload& payload : conversion.opaque) {
    if (!payload.encrypted) continue;
    fallback.entries[payload.vault_key] = {
        workspace::VaultValueEncoding::legacy_safe_storage_base64, true, payload.stored,
        payload.legacy_key, conversion.imported_at};
  }
  auto text = workspace::write_vault_fallback_json(fallback);
  // The manifest is already saved at this point, so a failure from here on relies on the caller's
  // snapshot to bring it back.
  if (!text) return failure(fill_message(kWriteCredentialsFailed, "cause", text.error()));
  return write_file_atomically(workspace::vault_fallback_path(workspace_root), *text);
}

// The order is read, journal, persist, write. A run killed between persist and write leaves a
// record of a value that was not yet replaced, and restoring that changes nothing. `persist`
// receives the full list each time, not just the new entry.
Status journalled_write(const fs::path& workspace_root,
                        const workspace::SecretValueWriteInput& write, VaultWriteJournal& journal,
                        platform::CredentialStore& store) {
  const std::string target = workspace::vault_credential_target(write.key);
  auto before = QV_TRY(platform::credential_manager_read(store, target));
  journal.entries.push_back({write.key, std::move(before)});
  if (journal.persist) QV_TRY_STATUS(journal.persist(journal.entries));
  QV_TRY_STATUS(workspace::write_secret(workspace_root, write, store));
  migration_step_done("secret-written");
  return {};
}

}  // namespace

// An encrypted entry is a success holding no text, which callers must tell apart from a failure.
// Otherwise the value is read as base64 with optional padding: "TQ" and "TQ==" both give "M".
Result<std::optional<std::string>> decode_legacy_secure_value(
    std::string_view legacy_key, const LegacySecureSettingEntry& entry) {
  if (entry.encrypted) return std::optional<std::string>();
  const auto fail = [&](std::string_view why) {
    return failure(fill_message(kDecodeSecureSettingFailed, {{"key", legacy_key}, {"cause", why}}));
  };
  std::vector<std::uint8_t> sextets;
  std::size_t at = 0;
  while (at < entry.value.size()) {
    const unsigned char c = static_cast<unsigned char>(entry.value[at]);
    // The first '=' ends the payload, and whatever follows it is not looked at.
    if (c == '=') break;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      ++at;
      continue;
    }
    if (c >= 'A' && c <= 'Z')
      sextets.push_back(static_cast<std::uint8_t>(c - 'A'));
    else if (c >= 'a' && c <= 'z')
      sextets.push_back(static_cast<std::uint8_t>(c - 'a' + 26));
    else if (c >= '0' && c <= '9')
      sextets.push_back(static_cast<std::uint8_t>(c - '0' + 52));
    else if (c == '+')
      sextets.push_back(62);
    else if (c == '/')
      sextets.push_back(63);
    else {
      // Name the whole character, a non-ASCII one included.
      std::size_t length = 1;
      // UTF-8 continuation bytes have the form 10xxxxxx. For "é", bytes C3 A9, the length becomes
      // 2; cutting after the first byte would put broken UTF-8 into the message.
      while (at + length < entry.value.size() &&
             (static_cast<unsigned char>(entry.value[at + length]) & 0xC0) == 0x80) {
        ++length;
      }
      return fail(fmt::format("invalid base64 character '{}'", entry.value.substr(at, length)));
    }
    ++at;
  }
  // One leftover character carries 6 bits, too few for a byte. Two leftovers give one byte and
  // three give two.
  if (sextets.size() % 4 == 1) return fail("base64 payload has an invalid length");
  std::string bytes;
  for (std::size_t i = 0; i < sextets.size(); i += 4) {
    const std::size_t group = std::min<std::size_t>(4, sextets.size() - i);
    std::uint32_t bits = 0;
    // A short group is filled with zero bits, and the tests below leave out the bytes made of
    // filling. "TWE=" has sextets 19, 22, 4, so `bits` is 0x4D6100 and "Ma" comes out.
    for (std::size_t j = 0; j < 4; ++j) bits = (bits << 6) | (j < group ? sextets[i + j] : 0);
    bytes.push_back(static_cast<char>((bits >> 16) & 0xFF));
    if (group > 2) bytes.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (group > 3) bytes.push_back(static_cast<char>(bits & 0xFF));
  }
  // Checked here because callers trim the result as Unicode text or parse it as JSON.
  if (auto fault = platform::describe_utf8_fault(bytes)) {
    return failure(fill_message(kSecureSettingNotUtf8, {{"key", legacy_key}, {"cause", *fault}}));
  }
  return std::optional<std::string>(std::move(bytes));
}

Result<LegacySecretsImportSummary> import_legacy_secure_settings(const fs::path& workspace_root,
                                                                 const fs::path& staged_file,
                                                                 VaultWriteJournal& journal,
                                                                 platform::CredentialStore& store) {
  auto text = read_utf8_file(staged_file);
  if (!text) {
    return failure(
        fill_message(kReadFileFailed, {{"path", staged_file.string()}, {"cause", text.error()}}));
  }
  auto settings = parse_legacy_secure_settings(*text);
  if (!settings) {
    return failure(fill_message(kParseFileFailed,
                                {{"path", staged_file.string()}, {"cause", settings.error()}}));
  }
  Conversion conversion;
  // Taken once, so all descriptors and fallback entries of this run bear the same time.
  conversion.imported_at = static_cast<std::uint64_t>(QV_TRY(now_epoch_ms()));

  // The map is walked in key order, so "brisel_api_key" comes before the provider map, and the
  // map's value wins when both name the same target.
  for (const auto& [legacy_key, entry] : *settings) {
    // Left out altogether: neither imported, preserved nor mentioned in the summary.
    if (workspace::is_device_credential_key(legacy_key)) continue;
    const auto single = std::ranges::find(kSingleKeys, legacy_key, &SingleLegacyKey::legacy_key);
    if (single != std::end(kSingleKeys)) {
      import_legacy_provider_key(conversion, legacy_key, entry, *single);
    } else if (legacy_key == kProviderMapKey) {
      QV_TRY_STATUS(import_provider_map(conversion, legacy_key, entry));
    } else {
      preserve_opaque_legacy_secret(
          conversion, legacy_key, entry,
          "Unrecognized legacy secure settings key was preserved for later inspection.");
    }
  }
  LegacySecretsImportSummary& summary = conversion.summary;
  summary.imported_secret_count = static_cast<std::uint32_t>(summary.imported_keys.size());
  summary.opaque_secret_count = static_cast<std::uint32_t>(summary.opaque_keys.size());
  // Nothing to store, so the vault files and the journal stay untouched. Warnings about dropped
  // entries are still returned, ahead of this one.
  if (conversion.imported.empty() && conversion.opaque.empty()) {
    summary.warnings.emplace_back(
        "Legacy secure settings file existed, but it did not contain any importable or "
        "preservable entries.");
    return summary;
  }

  QV_TRY_STATUS(write_vault_files(workspace_root, conversion, journal, store));
  // Follows descriptor order. Descriptors of opaque payloads match no imported target and are
  // passed over here; the next loop sees to them.
  for (const SecretKeyDescriptor& descriptor : conversion.descriptors) {
    const auto secret =
        std::ranges::find(conversion.imported, descriptor.key, &ImportedSecret::target);
    if (secret != conversion.imported.end()) {
      QV_TRY_STATUS(journalled_write(
          workspace_root, {secret->target, secret->provider, secret->purpose, secret->value},
          journal, store));
    }
  }
  // Encrypted payloads are already in the fallback file. The rest are stored as they came, without
  // decoding.
  for (const OpaquePayload& payload : conversion.opaque) {
    if (payload.encrypted) continue;
    QV_TRY_STATUS(journalled_write(
        workspace_root,
        {payload.vault_key, std::nullopt, std::string(kOpaquePurpose), payload.stored}, journal,
        store));
  }
  return summary;
}

bool restore_vault_values(const std::vector<VaultValueBefore>& journal,
                          platform::CredentialStore& store, ImportWarnings& warnings) {
  bool all_restored = true;
  // A key can be journalled twice, once for the plaintext move and once for its import. If the
  // store had no value and the move put "old" there, going backwards writes "old" and then deletes
  // it, which is the first state. Going forwards would leave "old" behind.
  for (const VaultValueBefore& before : std::views::reverse(journal)) {
    const std::string target = workspace::vault_credential_target(before.key);
    // The optional decides, not the text: a former value that was an empty string is written back
    // rather than deleted.
    const Status restored = before.value
                                ? platform::credential_manager_write(store, target, *before.value)
                                : platform::credential_manager_delete(store, target);
    // A failure does not stop the loop, so the remaining keys still get their turn.
    if (!restored) {
      warnings.push_back(fill_message(kRestoreVaultSecretFailed,
                                      {{"key", before.key}, {"cause", restored.error()}}));
      all_restored = false;
    }
  }
  return all_restored;
}

}  // namespace qv::importer
