/*
 * Holds the failure texts as compile-time constants, so a caller picks one and fills its gaps
 * through fill_message, with a single name and value or with a list of pairs. The names passed
 * there must be those in the braces, so renaming a gap means changing its callers too. The label
 * constants are no messages themselves but values for {label}.
 */
#pragma once
// The exports' and prints' failures as the user reads them, in one list. The interface words
// every message here in each of its languages, keyed by the text itself, and its tests read this
// file: a message added here without its wording there fails them. "{name}" marks a part filled
// in when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::pdf {

inline constexpr std::string_view kNoPdfBrowser =
    "No supported Chrome/Edge browser was found for PDF export. Set CHROME_PATH or TESSMIRE_DESKTOP_BROWSER_PATH to continue.";
inline constexpr std::string_view kPdfBrowserLaunchFailed =
    "failed to launch browser {browser} for pdf export: {cause}";
inline constexpr std::string_view kPdfBrowserCommandFailed =
    "pdf export browser command failed (status: {status}). stdout: {stdout} stderr: {stderr}";
inline constexpr std::string_view kPdfExportTimedOut =
    "pdf export timed out: browser did not exit within the timeout and no PDF was produced";
inline constexpr std::string_view kPdfExportTaskPanicked = "pdf export task panicked: {cause}";

// {extension} gets the text as it was passed in, before trimming and lowering.
inline constexpr std::string_view kInvalidExportExtension = "invalid export extension: {extension}";
// Checked after trimming, so a path of nothing but whitespace ends here too.
inline constexpr std::string_view kExportPathEmpty =
    "requested export output path must not be empty";
// ensure_export_parent_dir also gives this for a path ending in "/" or "..", which has a parent
// but no file name.
inline constexpr std::string_view kExportPathWithoutParent =
    "requested export output path must include a parent directory";
inline constexpr std::string_view kExportPathNotAbsolute =
    "requested export output path must be absolute";
// In a PDF export, ensure_export_parent_dir has already refused such a path before
// export_file_name could give this.
inline constexpr std::string_view kExportPathWithoutFileName =
    "requested export output path must include a file name";
inline constexpr std::string_view kWriteExportFailed = "failed to write export {path}: {cause}";
inline constexpr std::string_view kWriteTemplateExportFailed =
    "failed to write template validation export {path}: {cause}";
inline constexpr std::string_view kFileUrlFailed = "failed to convert {path} to a file URL";
inline constexpr std::string_view kAppCacheDirUnknown =
    "failed to resolve app cache dir: unknown path";

// {limit} is a bare count of milliseconds: a limit of five seconds reads "within 5000ms".
inline constexpr std::string_view kPdfNotStable =
    "pdf export did not produce a stable output file at {path} within {limit}ms";
// For a read that failed; a file that was read but refused gets one of the {label} messages below.
inline constexpr std::string_view kReadGeneratedPdfFailed =
    "failed to read generated pdf {path}: {cause}";
// What made a print, named in the checks of its output.
inline constexpr std::string_view kPdfExportLabel = "pdf export";
inline constexpr std::string_view kPdfPreviewLabel = "pdf preview";
inline constexpr std::string_view kNotPdfOutput = "{label} produced a non-PDF file at {path}";
// The file begins with "%PDF-" but the reader could not load it, unlike the message above, where
// those first bytes are wrong.
inline constexpr std::string_view kUnreadablePdfOutput =
    "PDF file is invalid: {label} produced an unreadable PDF at {path}";
inline constexpr std::string_view kFileNotFoundPage =
    "{label} rendered Chrome's file-not-found error page for {path}";
// The size settled before reading differs from the number of bytes read, say 9000 against 9120.
inline constexpr std::string_view kPreviewChangedWhileReading =
    "pdf preview output changed while reading {path}";

inline constexpr std::string_view kPrintLockFailed = "failed to create print lock {path}: {cause}";
// refuse_folder_at gives this for a folder at the output path before printing; no removal has been
// tried by then.
inline constexpr std::string_view kRemoveExistingExportFailed =
    "failed to remove existing pdf export {path}: {cause}";
// Covers a destination refused before the print as well as a failed rename or in-place write after
// it. {path} is the requested output, even when a link there leads to another file.
inline constexpr std::string_view kReplaceExportFailed =
    "failed to replace pdf export {path}: {cause}";
inline constexpr std::string_view kWritePreviewHtmlFailed =
    "failed to write temporary preview html {path}: {cause}";
inline constexpr std::string_view kWritePdfHtmlFailed =
    "failed to write temporary pdf html {path}: {cause}";
// {path} is the record file, not the PDF whose place it notes.
inline constexpr std::string_view kRecordTemporaryPdfFailed =
    "failed to record the temporary pdf in {path}: {cause}";

inline constexpr std::string_view kExtractTextFailed = "Failed to extract text from PDF: {cause}";
inline constexpr std::string_view kPdfUnreadable = "the file is not a readable PDF document";
inline constexpr std::string_view kPdfLocked = "the document is protected by a password";

inline constexpr std::string_view kPrepareTemplateDocumentsFailed =
    "failed to prepare template document query: {cause}";
inline constexpr std::string_view kQueryTemplateDocumentsFailed =
    "failed to query template documents: {cause}";
inline constexpr std::string_view kMapTemplateDocumentFailed =
    "failed to map template document row: {cause}";
inline constexpr std::string_view kMapTemplateSectionsFailed =
    "failed to map sections for {document}: {cause}";

}  // namespace qv::pdf
