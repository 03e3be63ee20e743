// The interface's built files, compiled into the program as a sorted table of
// Brotli-compressed entries, and the lookup the app scheme serves them by.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "support/result.h"

namespace qv::platform {

struct EmbeddedFile {
  std::string_view path;  // begins with "/", e.g. "/assets/index.js"
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

// Entries sorted by path (the generator writes them so); read-only for the whole run.
struct EmbeddedFileTable {
  std::span<const EmbeddedFile> files;
};

// Resolves a request path the way the app scheme does: one trailing "/" removed,
// percent-decoded, leading "/" dropped, empty meaning "index.html"; then the name as is,
// with ".html", with "/index.html", and last "index.html" itself, so a reload on any
// interface route serves the single page. Null only when the table has no "/index.html".
const EmbeddedFile* lookup_embedded_file(const EmbeddedFileTable& table,
                                         std::string_view request_path);

Result<std::string> decompress_embedded_file(const EmbeddedFile& file);

// Content type by file extension, with a charset for text types.
std::string_view content_type_for_path(std::string_view path);

}  // namespace qv::platform

namespace qv::platform {
// The table compiled into the desktop program (defined by generated code in quorvane_assets).
EmbeddedFileTable embedded_interface_files();
}  // namespace qv::platform
