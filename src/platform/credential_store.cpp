/*
 * Wraps the raw calls of a CredentialStore so that callers get either a plain result or a finished
 * message for the user. On a failure each wrapper fills its message with the target and the reason
 * cause_of picks. Reading also checks the blob as UTF-8 before handing it out, and writing checks
 * the size before the store is called.
 */
#include "platform/credential_store.h"

#include <fmt/format.h>

#include "platform/desktop_messages.h"

namespace qv::platform {
namespace {

// Bytes a sequence takes by its lead byte; 0 for a byte that cannot lead one.
std::size_t sequence_width(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  // Left over are 0x80 to 0xBF, which only continue a sequence, 0xC0 and 0xC1, which could only
  // start overlong forms, and bytes above 0xF4, which would pass U+10FFFF.
  return 0;
}

// The range the second byte must lie in; it is narrower than a plain continuation byte where
// overlong forms, surrogates or code points past U+10FFFF would otherwise slip through.
std::pair<unsigned char, unsigned char> second_byte_range(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};
    case 0xED:
      // For example ED A0 80 would spell the surrogate U+D800; A0 lies above 9F, so it is refused.
      return {0x80, 0x9F};
    case 0xF0:
      return {0x90, 0xBF};
    case 0xF4:
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

// A failure without a reason still says so in words: a bare "error 0" tells the user nothing.
std::string cause_of(const CredentialStoreError& error) {
  // The store's own words win over its code, so a code given along with a reason does not reach
  // the message.
  if (!error.cause.empty()) return error.cause;
  if (error.code != 0) return fmt::format("error {}", error.code);
  return std::string(kSecretStoreGaveNoReason);
}

}  // namespace

std::optional<std::string> describe_utf8_fault(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t index = 0;
  while (index < bytes.size()) {
    const unsigned char lead = at(index);
    const std::size_t width = sequence_width(lead);
    if (width == 0) return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", index);
    for (std::size_t offset = 1; offset < width; ++offset) {
      // This must come before the byte is read, or a cut-off sequence would read past the end. For
      // 61 E2 82 the lead at index 1 needs three bytes, offset 2 reaches the size 3, and the
      // answer is "incomplete" from index 1.
      if (index + offset >= bytes.size()) {
        return fmt::format("incomplete utf-8 byte sequence from index {}", index);
      }
      const auto [low, high] = offset == 1 ? second_byte_range(lead)
                                           : std::pair<unsigned char, unsigned char>{0x80, 0xBF};
      const unsigned char next = at(index + offset);
      if (next < low || next > high) {
        // The offset equals the number of bytes that were still good, lead included: 61 E2 28
        // fails at offset 1, giving "invalid utf-8 sequence of 1 bytes from index 1".
        return fmt::format("invalid utf-8 sequence of {} bytes from index {}", offset, index);
      }
    }
    index += width;
  }
  return std::nullopt;
}

Result<std::optional<std::string>> credential_manager_read(CredentialStore& store,
                                                           std::string_view target) {
  auto blob = store.read(target);
  if (!blob) {
    return failure(
        fill_message(kReadSecretFailed, {{"target", target}, {"cause", cause_of(blob.error())}}));
  }
  // A missing credential has to leave here, because the check below dereferences the optional.
  if (!*blob) return std::optional<std::string>();
  if (auto fault = describe_utf8_fault(**blob)) {
    return failure(fill_message(kSecretNotUtf8, {{"target", target}, {"cause", *fault}}));
  }
  return std::move(*blob);
}

Status credential_manager_write(CredentialStore& store, std::string_view target,
                                std::string_view value) {
  if (value.size() > kMaxCredentialBlobBytes) {
    return failure(fill_message(kSecretTooLarge, "target", target));
  }
  if (auto written = store.write(target, value); !written) {
    return failure(fill_message(kWriteSecretFailed,
                                {{"target", target}, {"cause", cause_of(written.error())}}));
  }
  return {};
}

Status credential_manager_delete(CredentialStore& store, std::string_view target) {
  if (auto removed = store.remove(target); !removed) {
    return failure(fill_message(kDeleteSecretFailed,
                                {{"target", target}, {"cause", cause_of(removed.error())}}));
  }
  return {};
}

}  // namespace qv::platform
