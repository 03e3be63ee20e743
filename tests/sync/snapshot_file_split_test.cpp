#include "sync/snapshot_file_split.h"

#include <gtest/gtest.h>

#include <string>

#include "sync/base64.h"
#include "test_support/file_tree.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

// A snapshot whose database text is `database_text`, split into a database file beside it.
struct Split {
  Result<sync::SplitSnapshot> outcome;
  std::string database;
};

Split split_with_database_text(const ScopedDataHome& home, const std::string& database_text) {
  const auto snapshot = home.folder() / "latest.json";
  const auto database = home.folder() / "staged.db";
  write_file(snapshot, R"({"version":1,"database":{"bytesBase64":")" + database_text +
                           R"(","sha256":"x"}})");
  auto outcome = sync::split_snapshot_file(snapshot, database);
  return {std::move(outcome), read_file(database)};
}

// Bytes of every value, long enough to cross the pieces the file is read and decoded in.
std::string every_byte_value(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) % 256);
  return bytes;
}

TEST(SnapshotFileSplit, DecodesTheDatabaseAcrossPiecesWithItsDigestAndKeepsTheRest) {
  ScopedDataHome home;
  // One, two and no padding characters at the end.
  for (const std::size_t length : {200000u, 200001u, 200002u, 3u}) {
    SCOPED_TRACE(length);
    const std::string bytes = every_byte_value(length);
    const auto split = split_with_database_text(home, sync::encode_base64(bytes));
    ASSERT_TRUE(split.outcome) << split.outcome.error();
    EXPECT_EQ(split.outcome->decode_failure, std::nullopt);
    EXPECT_EQ(split.database, bytes);
    EXPECT_EQ(split.outcome->database_sha256, sync::sha256_hex(bytes));
    EXPECT_EQ(split.outcome->envelope_text,
              R"({"version":1,"database":{"bytesBase64":"","sha256":"x"}})");
  }
}

TEST(SnapshotFileSplit, RefusesWhatIsNotOneCanonicalBase64Text) {
  ScopedDataHome home;
  const std::string valid = sync::encode_base64(every_byte_value(150000));
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"padding in the middle", valid.substr(0, 4000) + "QQ==" + valid.substr(4000)},
      {"a character outside the alphabet early on", "-" + valid.substr(1)},
      {"a blank in the bulk", valid.substr(0, 90000) + " " + valid.substr(90001)},
      {"left-over bits in the last group", "QR=="},
      {"a cut-off last group", valid.substr(0, valid.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto split = split_with_database_text(home, c.text);
    ASSERT_TRUE(split.outcome) << split.outcome.error();
    EXPECT_EQ(split.outcome->decode_failure,
              "invalid base64 text of " + std::to_string(c.text.size()) + " characters");
  }
}

}  // namespace
}  // namespace qv::test
