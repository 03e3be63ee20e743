#include "sync/snapshot_file_split.h"

#include <gtest/gtest.h>

#include <string>

#include "sync/base64.h"
#include "test_support/file_tree.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

// A snapshot whose database text is `database_text`, handed to the splitter in pieces of
// `piece` characters as a download hands it over, and the database file it wrote.
struct Split {
  Result<sync::SplitSnapshot> outcome;
  std::string database;
};

Split split_with_database_text(const ScopedDataHome& home, const std::string& database_text,
                               std::size_t piece = 16384) {
  const std::string snapshot =
      R"({"version":1,"database":{"bytesBase64":")" + database_text + R"(","sha256":"x"}})";
  const auto database = home.folder() / "staged.db";
  auto splitter = sync::SnapshotSplitter::into(database);
  if (!splitter) return {failure(splitter.error()), ""};
  for (std::size_t at = 0; at < snapshot.size(); at += piece) {
    if (Status added = (*splitter)->add(std::string_view(snapshot).substr(at, piece)); !added) {
      return {failure(added.error()), ""};
    }
  }
  auto outcome = (*splitter)->finish();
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
  // One, two and no padding characters at the end, in pieces that end anywhere in a group, in
  // an escape, or not at all; JSON may write each slash as "\/". The longest text passes the
  // decoder's output buffer of a megabyte; it goes in large pieces only, to keep the test short.
  constexpr std::size_t kLong = 1100001;
  for (const std::size_t length : {kLong, std::size_t{200001}, std::size_t{200002}, std::size_t{3}}) {
    const std::string bytes = every_byte_value(length);
    const std::string text = sync::encode_base64(bytes);
    std::string escaped;
    for (const char c : text) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    const std::string* const database_texts[] = {&text, &escaped};
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{16384}, text.size() + 100}) {
      if (length == kLong && piece < 16384) continue;
      for (const std::string* database_text : database_texts) {
        SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(piece) +
                     (database_text == &escaped ? ", slashes escaped" : ""));
        const auto split = split_with_database_text(home, *database_text, piece);
        ASSERT_TRUE(split.outcome) << split.outcome.error();
        EXPECT_EQ(split.outcome->decode_failure, std::nullopt);
        EXPECT_EQ(split.database, bytes);
        EXPECT_EQ(split.outcome->database_sha256, sync::sha256_hex(bytes));
        EXPECT_EQ(split.outcome->envelope_text,
                  R"({"version":1,"database":{"bytesBase64":"","sha256":"x"}})");
      }
    }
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
      {"padding in the last group but one", valid.substr(0, valid.size() - 4) + "QQ==" +
                                                 valid.substr(valid.size() - 4)},
  };
  const auto expect_refused = [&](const std::string& text, std::size_t piece) {
    const auto split = split_with_database_text(home, text, piece);
    ASSERT_TRUE(split.outcome) << split.outcome.error();
    EXPECT_EQ(split.outcome->decode_failure,
              "invalid base64 text of " + std::to_string(text.size()) + " characters");
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{16384}}) {
      SCOPED_TRACE(std::string(c.what) + " in pieces of " + std::to_string(piece));
      expect_refused(c.text, piece);
    }
  }
  // Every byte outside the alphabet, at each of a group's four places in the bulk; a quote or a
  // backslash would end or escape the JSON text rather than be part of it.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (alphabet.find(c) != std::string::npos || c == '"' || c == '\\') continue;
    for (std::size_t place = 0; place < 4; ++place) {
      SCOPED_TRACE("byte " + std::to_string(byte) + " at place " + std::to_string(place));
      std::string text = valid.substr(0, 8000);
      text[4000 + place] = c;
      expect_refused(text, 16384);
    }
  }
}

// The database goes to disk as it comes; everything else is held, so it has a cap of its own.
TEST(SnapshotFileSplit, RefusesMoreTextBesidesTheDatabaseThanItHolds) {
  const ScopedDataHome home;
  auto splitter = sync::SnapshotSplitter::into(home.folder() / "staged.db");
  ASSERT_TRUE(splitter) << splitter.error();
  ASSERT_TRUE((*splitter)->add(R"({"version":1,"settings":")"));
  const std::string piece(1 << 20, 's');
  Status added;
  std::size_t fed = 0;
  while (added && fed <= sync::kMaxEnvelopeTextBytes) {
    added = (*splitter)->add(piece);
    fed += piece.size();
  }
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error(), "the snapshot's content besides the database is larger than " +
                               std::to_string(sync::kMaxEnvelopeTextBytes) +
                               " bytes, the most a restore accepts");
}

}  // namespace
}  // namespace qv::test
