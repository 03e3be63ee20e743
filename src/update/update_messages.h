#pragma once
// The updater's failures as the user reads them, in one list: checking for an update, reading
// what the update feed offers, downloading and verifying the package. The interface words every
// message here in each of its languages, keyed by the text itself, and its tests read this file:
// a message added here without its wording there fails them. "{name}" marks a part filled in
// when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::update {

// Preparing an updater from the build's configuration.
inline constexpr std::string_view kInsecureEndpoint =
    "update endpoint {endpoint} does not use https and insecure transport is not allowed";
inline constexpr std::string_view kInvalidUpdaterEndpoint = "invalid updater endpoint: {cause}";
inline constexpr std::string_view kUpdaterRuntimeFailed =
    "failed to access updater runtime: {cause}";
inline constexpr std::string_view kNoEndpointConfigured = "no update endpoint is configured";
inline constexpr std::string_view kCurrentVersionInvalid = "the current version {cause}";

// Asking the feed.
inline constexpr std::string_view kEndpointStatus =
    "update endpoint {endpoint} answered with status {status}";
inline constexpr std::string_view kEndpointFailed = "update endpoint {endpoint}: {cause}";
inline constexpr std::string_view kNoEndpointAnswered = "no update endpoint answered";
inline constexpr std::string_view kCheckFailed = "failed to check for updates: {cause}";
inline constexpr std::string_view kNoUpdaterToCheck = "failed to check for updates";
inline constexpr std::string_view kClockBeforeEpoch =
    "failed to resolve update check timestamp: the system clock is before the Unix epoch";

// What the feed offers; a member's {key} is its name in quotes.
inline constexpr std::string_view kManifestNotJson =
    "the update manifest is not valid JSON: {cause}";
inline constexpr std::string_view kManifestNotObject = "the update manifest is not a JSON object";
inline constexpr std::string_view kManifestMemberNotText =
    "the update manifest's {key} is not a string";
inline constexpr std::string_view kManifestMemberNotObject =
    "the update manifest's {key} is not an object";
inline constexpr std::string_view kManifestTopTextMissing =
    "the update manifest has no {key} text at its top level";
inline constexpr std::string_view kManifestPlatformTextMissing =
    "the update manifest has no {key} text for {platform}";
inline constexpr std::string_view kManifestVersionInvalid = "the update manifest's version {cause}";
inline constexpr std::string_view kManifestDateInvalid = "the update manifest's pub_date {cause}";
inline constexpr std::string_view kManifestNoPackage =
    "the update manifest offers no package for {platform}";
inline constexpr std::string_view kPackageAddressInvalid =
    "the update package address {url} is invalid: {cause}";
inline constexpr std::string_view kNotSemanticVersion = "'{version}' is not a semantic version";
inline constexpr std::string_view kNotDateTime = "'{date}' is not an RFC 3339 date and time";

// Downloading, verifying and handing the package to the installer.
inline constexpr std::string_view kNoUpdateForDevice = "no update is available for this device";
inline constexpr std::string_view kPackageFolderFailed =
    "failed to create a folder for the update package: {cause}";
inline constexpr std::string_view kPackageFileFailed = "failed to create {path}: {cause}";
inline constexpr std::string_view kPackageWriteFailed =
    "failed to write the update package: {cause}";
inline constexpr std::string_view kPackageKeepFailed = "failed to keep the update package: {cause}";
inline constexpr std::string_view kPackageTooLarge =
    "the update package is larger than the {limit} bytes an update may take";
inline constexpr std::string_view kDownloadStatus = "Download request failed with status: {status}";
inline constexpr std::string_view kPublicKeyNotBase64 = "the update public key is not valid base64";
inline constexpr std::string_view kSignatureNotBase64 = "the package signature is not valid base64";
inline constexpr std::string_view kInstallFailed = "failed to install update: {cause}";

}  // namespace qv::update
