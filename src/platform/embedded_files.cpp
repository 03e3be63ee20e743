/*
 * Serves the interface from the compiled-in table: a request path becomes a key, the key is
 * searched for in several spellings, and the entry found can then be inflated and given a content
 * type. The functions share no state. The lookup returns a pointer into the table's own storage,
 * and inflating yields a fresh string on each call, with nothing cached.
 */
#include "platform/embedded_files.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

#include "support/percent_decode.h"

namespace qv::platform {
namespace {

// Malformed escapes stay as they are: such a name matches no file and falls through to the
// single page, which is what a mistyped route should show.
using support::percent_decode;

// Binary search in byte order, so an entry out of order in the table could be missed without any
// error.
const EmbeddedFile* find_exact(const EmbeddedFileTable& table, std::string_view key) {
  auto it = std::lower_bound(table.files.begin(), table.files.end(), key,
                             [](const EmbeddedFile& file, std::string_view k) { return file.path < k; });
  if (it != table.files.end() && it->path == key) return &*it;
  return nullptr;
}

}  // namespace

const EmbeddedFile* lookup_embedded_file(const EmbeddedFileTable& table,
                                         std::string_view request_path) {
  std::string_view trimmed = request_path;
  // The slash goes before decoding, so an escaped one (%2F) at the end is kept. "/docs/" becomes
  // "docs", and the keys tried are "/docs", "/docs.html" and "/docs/index.html".
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  std::string name = percent_decode(trimmed);
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (name.empty()) name = "index.html";

  const std::string key = "/" + name;
  for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
    if (const EmbeddedFile* file = find_exact(table, candidate)) return file;
  }
  return find_exact(table, "/index.html");
}

Result<std::string> decompress_embedded_file(const EmbeddedFile& file) {
  std::string output(file.size, '\0');
  std::size_t decoded_size = output.size();
  BrotliDecoderResult result = BrotliDecoderDecompress(
      file.compressed_size, file.compressed, &decoded_size,
      reinterpret_cast<std::uint8_t*>(output.data()));
  // The recorded size is both the buffer's capacity and the exact length expected: a longer stream
  // fails in the decoder, a shorter one at the size comparison.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != file.size) {
    return failure("failed to decompress embedded file " + std::string(file.path));
  }
  return output;
}

std::string_view content_type_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".pfb", "application/octet-stream"},
      {".bcmap", "application/octet-stream"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  // The dot is part of each entry, so ".js" cannot match "a.mjs" and the order of the table does
  // not matter. The comparison is case-sensitive: "A.PNG" gets the fallback type.
  for (const auto& [extension, type] : kTypes) {
    if (path.size() >= extension.size() && path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace qv::platform
