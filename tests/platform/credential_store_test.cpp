/*
 * Checks the credential_manager functions on top of an in-memory store, and the UTF-8 check behind
 * their reads on its own. Each store test builds a fresh store and seeds it or sets a fault. It
 * then compares the exact value or message that comes back, so a fault set in one test cannot
 * reach another. The message texts are part of what is tested: a changed wording breaks these
 * tests.
 */
#include "platform/credential_store.h"

#include <gtest/gtest.h>

#include "platform/credential_store_in_memory.h"

namespace qv::platform {
namespace {

TEST(CredentialManagerRead, KeepsMissingApartFromEmptyAndReportsFaults) {
  InMemoryCredentialStore store;
  store.put("Quorvane/empty", "");
  store.put("Quorvane/text", "s\xC3\xA9kr\xC3\xA8t");
  // E9 opens a three-byte sequence, but the z after it cannot continue one. The fault is therefore
  // one byte long and starts at index 2, after a and b.
  store.put("Quorvane/latin1", std::string("ab\xE9z"));
  store.fail_reads_of("Quorvane/broken", 5);

  // A missing key is a success holding no value, while the next key is a success holding an empty
  // string.
  EXPECT_EQ(credential_manager_read(store, "Quorvane/none").value(), std::optional<std::string>());
  EXPECT_EQ(credential_manager_read(store, "Quorvane/empty").value(),
            std::optional<std::string>(""));
  EXPECT_EQ(credential_manager_read(store, "Quorvane/text").value(),
            std::optional<std::string>("s\xC3\xA9kr\xC3\xA8t"));
  EXPECT_EQ(credential_manager_read(store, "Quorvane/latin1").error(),
            "secret from the Secret Service for Quorvane/latin1 is not UTF-8: invalid "
            "utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(credential_manager_read(store, "Quorvane/broken").error(),
            "failed to read secret from the Secret Service (Quorvane/broken): error 5");
}

TEST(CredentialManagerWrite, StoresTheBytesAndReportsTheStoreCode) {
  InMemoryCredentialStore store;
  ASSERT_TRUE(credential_manager_write(store, "Quorvane/k", "v"));
  EXPECT_EQ(store.peek("Quorvane/k"), "v");

  store.fail_writes(1783);
  EXPECT_EQ(credential_manager_write(store, "Quorvane/k", "w").error(),
            "failed to write secret to the Secret Service (Quorvane/k): error 1783");
  // The failed write must leave the earlier value in place.
  EXPECT_EQ(store.peek("Quorvane/k"), "v");
  // A failure without a code or a reason still says so in words, never "error 0".
  store.fail_writes(0);
  EXPECT_EQ(credential_manager_write(store, "Quorvane/k", "w").error(),
            "failed to write secret to the Secret Service (Quorvane/k): the store gave no reason");
}

TEST(CredentialManagerDelete, CountsAMissingCredentialAsDeleted) {
  InMemoryCredentialStore store;
  store.put("Quorvane/k", "v");
  ASSERT_TRUE(credential_manager_delete(store, "Quorvane/k"));
  // The key is already gone here, and the second delete must still succeed.
  ASSERT_TRUE(credential_manager_delete(store, "Quorvane/k"));
  EXPECT_EQ(store.size(), 0u);

  store.fail_deletes(87);
  EXPECT_EQ(credential_manager_delete(store, "Quorvane/k").error(),
            "failed to delete secret from the Secret Service (Quorvane/k): error 87");
}

TEST(DescribeUtf8Fault, NamesTheFirstBadSequence) {
  // The reported length counts the lead byte and the continuation bytes that still fit. In x E4 B8
  // z, E4 and B8 fit and z does not, which gives 2 bytes from index 1. Input that ends inside a
  // sequence is called incomplete instead.
  const struct {
    std::string bytes;
    std::optional<std::string> fault;
  } cases[] = {
      {"plain \xE4\xB8\xAD\xF0\x9F\x94\x91", std::nullopt},
      {"\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ab\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 2"},    // overlong lead
      {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // overlong
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // surrogate
      {"x\xE4\xB8z", "invalid utf-8 sequence of 2 bytes from index 1"},
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // past U+10FFFF
      {"ok\xE4\xB8", "incomplete utf-8 byte sequence from index 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe_utf8_fault(c.bytes), c.fault) << c.bytes;
  }
}

}  // namespace
}  // namespace qv::platform
