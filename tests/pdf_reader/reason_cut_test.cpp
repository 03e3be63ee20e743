#include "pdf_reader/reason_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "读取失败" is four three-byte characters: a cut at any byte inside one keeps the characters
// before it whole.
TEST(ReasonCut, KeepsWholeCharactersWithinTheLimit) {
  const std::string reason = "x 读取失败";  // 2 + 12 bytes
  struct Case {
    std::size_t limit;
    std::size_t kept;
  };
  const Case cases[] = {{100, 14}, {14, 14}, {13, 11}, {12, 11}, {11, 11},
                        {10, 8},   {3, 2},   {2, 2},   {1, 1},   {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(qv::pdf_reader::whole_characters_within(reason, c.limit), c.kept) << c.limit;
  }
  EXPECT_EQ(qv::pdf_reader::whole_characters_within("读", 2), 0u);
}

}  // namespace
