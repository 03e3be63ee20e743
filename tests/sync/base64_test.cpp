#include "sync/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {
namespace {

// The bulk encoder stands in for the constant-time one on the database: the same text for every
// length's padding and every byte value, and not one character more than the text.
TEST(Base64, TheBulkEncoderWritesTheConstantTimeEncodersText) {
  for (const std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 255u, 256u, 257u, 12289u}) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) % 256);
    const std::size_t text_length = (length + 2) / 3 * 4;
    std::string written(text_length + 1, '#');
    sync::encode_base64_bulk(bytes, written.data());
    EXPECT_EQ(written.substr(0, text_length), sync::encode_base64(bytes)) << length << " bytes";
    EXPECT_EQ(written.back(), '#') << length << " bytes";
  }
}

}  // namespace
}  // namespace qv::test
