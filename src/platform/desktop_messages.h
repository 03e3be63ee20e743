#pragma once
// The desktop's failures as the user reads them, in one list: the system's secret store, the
// links and folders the system opens, the rights of a call, the update's installer, the PDF
// reader and the program's own folders. The interface words every message here in each of its
// languages, keyed by the text itself, and its tests read this file: a message added here
// without its wording there fails them. "{name}" marks a part filled in when the failure happens
// (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::platform {

inline constexpr std::string_view kReadSecretFailed =
    "failed to read secret from the Secret Service ({target}): {cause}";
inline constexpr std::string_view kSecretNotUtf8 =
    "secret from the Secret Service for {target} is not UTF-8: {cause}";
inline constexpr std::string_view kSecretTooLarge =
    "secret value for {target} exceeded supported Secret Service blob size limits";
inline constexpr std::string_view kWriteSecretFailed =
    "failed to write secret to the Secret Service ({target}): {cause}";
inline constexpr std::string_view kDeleteSecretFailed =
    "failed to delete secret from the Secret Service ({target}): {cause}";
inline constexpr std::string_view kSecretStoreGaveNoReason = "the store gave no reason";
inline constexpr std::string_view kNoSessionBus = "no session bus: {cause}";
inline constexpr std::string_view kSecretServiceMissing =
    "the Secret Service is not available: {cause}";
inline constexpr std::string_view kSecretNotStored = "the Secret Service did not store the item";

inline constexpr std::string_view kOpenNeedsDesktop = "cannot open {url} without a desktop session";
inline constexpr std::string_view kRevealNeedsDesktop =
    "cannot reveal {path} without a desktop session";
inline constexpr std::string_view kOpenFailed = "failed to open {target}: {cause}";
inline constexpr std::string_view kCommandNotAllowed = "Command {command} not allowed by ACL";
inline constexpr std::string_view kUrlNotAllowed = "Not allowed to open url {url}";
inline constexpr std::string_view kRestartFailed = "cannot restart: {cause}";
inline constexpr std::string_view kAppDataDirUnknown =
    "failed to resolve app data dir: unknown path";

inline constexpr std::string_view kUnknownInstallMode = "unknown install mode '{mode}'";
inline constexpr std::string_view kOpenUpdatePackageFailed =
    "failed to open the update package {path}";
inline constexpr std::string_view kUpdatePackageUnknown =
    "the update package is neither an installer nor a ZIP archive";
inline constexpr std::string_view kUpdateArchiveUnreadable =
    "the update archive cannot be read: {cause}";
inline constexpr std::string_view kArchivedInstallerUnopenable =
    "the update archive's {file} cannot be opened";
inline constexpr std::string_view kArchivedInstallerUnreadable =
    "the update archive's {file} cannot be read";
inline constexpr std::string_view kArchiveHoldsNoInstaller =
    "the update archive holds no .exe or .msi installer";
inline constexpr std::string_view kWriteInstallerFailed =
    "failed to write the installer to {folder}";
inline constexpr std::string_view kWriteInstallerFailedBecause =
    "failed to write the installer to {folder}: {cause}";
inline constexpr std::string_view kInstallerFolderFailed =
    "failed to create a folder for the installer: {cause}";
inline constexpr std::string_view kInstallerNotExecutable =
    "failed to make {path} executable: {cause}";
inline constexpr std::string_view kInstallerStartFailed =
    "failed to start the installer {program}: {cause}";

inline constexpr std::string_view kPdfReaderNotFound =
    "the PDF reader {module} could not be found: the program's own path is unknown: {cause}";
inline constexpr std::string_view kPdfReaderNotLoadable =
    "the PDF reader {module} could not be loaded: {cause}";
inline constexpr std::string_view kPdfReaderWithoutEntry = "the PDF reader {module} has no {entry}";
inline constexpr std::string_view kPdfReaderNotLoaded = "the PDF reader was not loaded";

}  // namespace qv::platform
