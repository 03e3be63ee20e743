#pragma once
// The failures of checking a signed download against its trusted key, in one list. The
// interface words every message here in each of its languages, keyed by the text itself, and
// its tests read this file: a message added here without its wording there fails them.
// "{name}" marks a part filled in when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv {

inline constexpr std::string_view kSodiumUnavailable = "failed to initialise libsodium";
inline constexpr std::string_view kPublicKeyNotBase64 = "the public key is not valid base64";
inline constexpr std::string_view kPublicKeyWithoutKeyLine = "the public key has no key line";
inline constexpr std::string_view kPublicKeyWrongLength = "the public key has the wrong length";
inline constexpr std::string_view kPublicKeyNotEd25519 = "the public key is not an Ed25519 key";
inline constexpr std::string_view kSignatureFileMalformed =
    "the signature is not a minisign signature file";
inline constexpr std::string_view kSignatureNotBase64 = "the signature is not valid base64";
inline constexpr std::string_view kSignatureWrongLength = "the signature has the wrong length";
inline constexpr std::string_view kSignatureAlgorithmUnsupported =
    "the signature algorithm is not supported";
inline constexpr std::string_view kGlobalSignatureNotBase64 =
    "the global signature is not valid base64";
inline constexpr std::string_view kGlobalSignatureWrongLength =
    "the global signature has the wrong length";
inline constexpr std::string_view kSignatureKeyMismatch =
    "the signature was made with key {signed_by}, not with the trusted key {trusted}";
inline constexpr std::string_view kSignatureMismatch = "the signature does not match the data";
inline constexpr std::string_view kTrustedCommentMismatch =
    "the trusted comment's signature does not match";

}  // namespace qv
