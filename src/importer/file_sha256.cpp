/*
 * Hashes a file with libsodium's incremental SHA-256: open_regular_file gives a descriptor, fdopen
 * wraps it in a stream that then owns it, and reads of at most 8192 bytes feed the state until the
 * end or an error.
 */
#include "importer/file_sha256.h"

#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "importer/import_messages.h"
#include "support/file_text.h"

namespace qv::importer {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

Result<std::string> file_sha256_hex(const std::filesystem::path& path) {
  auto descriptor = open_regular_file(path);
  if (!descriptor) {
    return failure(
        fill_message(kOpenFileFailed, {{"path", path.string()}, {"cause", descriptor.error()}}));
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(*descriptor, "rb"));
  if (!file) {
    // close may overwrite errno, so it is kept first; after a failed fdopen the descriptor still
    // has to be closed by hand.
    const int cause = errno;
    ::close(*descriptor);
    return failure(
        fill_message(kOpenFileFailed, {{"path", path.string()}, {"cause", std::strerror(cause)}}));
  }
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::array<unsigned char, 8192> buffer{};
  for (;;) {
    const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (count > 0) crypto_hash_sha256_update(&state, buffer.data(), count);
    // A short read means the end or an error. A file of exactly 8192 bytes takes a second read, of
    // 0.
    if (count < buffer.size()) {
      if (std::ferror(file.get())) {
        return failure(fill_message(kReadFileFailed,
                                    {{"path", path.string()}, {"cause", std::strerror(errno)}}));
      }
      break;
    }
  }
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  // sodium_bin2hex also writes a closing NUL: 32 bytes need 65 characters, and pop_back drops the
  // last.
  std::string hex(digest.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  hex.pop_back();
  return hex;
}

}  // namespace qv::importer
