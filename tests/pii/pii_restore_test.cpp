/*
 * Checks how placeholders in a model's answer turn back into the values they stand for, on the
 * same two entries throughout. Whole texts are restored strictly or leniently, and a growing
 * answer is restored as a prefix that holds back an unfinished placeholder at its end. The
 * incremental restorer is then compared with that prefix function after each piece fed to it, so
 * the prefix cases also fix what the restorer has to show. A masker that is empty or switched off
 * must let text through untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pii/pii_masking.h"
#include "pii/pii_stream_restorer.h"

namespace {

using qv::pii::PiiMasker;
using qv::pii::PiiRestore;

// A placeholder's number is the position in this list counted from 1: 1 is the phone number and 2
// the address.
PiiMasker two_entries() {
  return PiiMasker{
      .entries = {{.kind = "phone", .value = "13812345678"}, {.kind = "email", .value = "a@b.com"}},
      .enabled = true};
}

// Both modes run on the same text, so a row shows where they part: strict leaves a marker without
// a closing bracket or with odd case or spaces, lenient resolves it if its number exists.
TEST(PiiRestore, ReadsPlaceholdersStrictlyOrLeniently) {
  struct Case {
    std::string text;
    std::string strict;
    std::string lenient;
  };
  const std::string phone = "13812345678";
  // The number alone picks the entry: "[[PII:email:1]]" gives the phone number, and 0002 is read
  // as 2. One closing bracket is enough, and a third stays as text. Numbers 0 and 3 lie outside
  // the two entries and stay as written, as does 18446744073709551617, which is 2^64 + 1 and would
  // wrap round to 1 in 64 bits.
  const Case cases[] = {
      {"T [[PII:phone:1]].", "T " + phone + ".", "T " + phone + "."},
      {"T [[PII:phone:1].", "T " + phone + ".", "T " + phone + "."},
      {"T [[PII:phone:1]]].", "T " + phone + "].", "T " + phone + "]."},
      {"T [[PII:phone:1", "T [[PII:phone:1", "T " + phone},
      {"T [[PII:phone:1 x", "T [[PII:phone:1 x", "T " + phone + " x"},
      {"[[PII:email:1]]", phone, phone},
      {"[[PII:1]]", phone, phone},
      {"[[PII::2]]", "a@b.com", "a@b.com"},
      {"[[PII:phone:0002]]", "a@b.com", "a@b.com"},
      {"[[PII:phone:0]]", "[[PII:phone:0]]", "[[PII:phone:0]]"},
      {"[[PII:phone:3]]", "[[PII:phone:3]]", "[[PII:phone:3]]"},
      {"[[PII:phone:18446744073709551617]]", "[[PII:phone:18446744073709551617]]",
       "[[PII:phone:18446744073709551617]]"},
      {"[[PII:phone:]]", "[[PII:phone:]]", "[[PII:phone:]]"},
      {"[[PII:phone2]]", "[[PII:phone2]]", "[[PII:phone2]]"},
      {"[[PII:ph", "[[PII:ph", "[[PII:ph"},
      {"[[PII:[[PII:phone:2]]", "[[PII:a@b.com", "[[PII:a@b.com"},
      {"no marker [[PII", "no marker [[PII", "no marker [[PII"},
      // Near shapes a model copies: the final text takes their value, the stream shows them.
      {"T [[PII: phone:1]].", "T [[PII: phone:1]].", "T " + phone + "."},
      {"T [[pii:phone:1]]", "T [[pii:phone:1]]", "T " + phone},
      {"[[ Pii : email : 2 ]]", "[[ Pii : email : 2 ]]", "a@b.com"},
      {"[[pii:1]", "[[pii:1]", phone},
      {"[[pii:phone:3]] [[pii:phone]] [[pi:phone:1]]", "[[pii:phone:3]] [[pii:phone]] [[pi:phone:1]]",
       "[[pii:phone:3]] [[pii:phone]] [[pi:phone:1]]"},
  };
  const PiiMasker masker = two_entries();
  for (const Case& c : cases) {
    EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, c.text, PiiRestore::strict), c.strict)
        << c.text;
    EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, c.text, PiiRestore::lenient), c.lenient)
        << c.text;
  }
}

// What has been shown cannot be taken back, so an ending that may still grow into a placeholder is
// left out.
TEST(PiiRestore, StreamPrefixHoldsBackAnUnfinishedLastPlaceholder) {
  // "[[PII:phone:1" is held since another digit could follow, while one closing bracket settles
  // it. "[[PII:ph one" is held at the end of the text but shown as written once a later
  // placeholder follows it. A closed marker with an unknown number, such as 9, is shown as it
  // stands.
  const std::pair<std::string, std::string> cases[] = {
      {"Tel [[PII:phone", "Tel "},
      {"Tel [[PII:phone:", "Tel "},
      {"Tel [[PII:phone:1", "Tel "},
      {"Tel [[PII:phone:1]", "Tel 13812345678"},
      {"Tel [[PII:phone:1]].", "Tel 13812345678."},
      {"Tel [[PII:phone:1]] [[", "Tel 13812345678 "},
      {"Tel [", "Tel "},
      {"Tel [[PI", "Tel "},
      {"Tel [[PII:ph one", "Tel "},
      {"Tel [[PII:1]", "Tel "},
      {"a [[PII:ph one [[PII:email:2]] b", "a [[PII:ph one a@b.com b"},
      {"[[PII:phone:9] x", "[[PII:phone:9] x"},
  };
  const PiiMasker masker = two_entries();
  for (const auto& [raw, shown] : cases) {
    EXPECT_EQ(qv::pii::restore_pii_stream_prefix(masker, raw), shown) << raw;
  }
  // Before anything was masked there is nothing to hold back.
  EXPECT_EQ(qv::pii::restore_pii_stream_prefix(PiiMasker{}, "Tel [[PII:ph"), "Tel [[PII:ph");
}

// The stream restorer must show what the whole-text prefix shows after every piece, however the
// answer is cut, and only ever add to what it showed.
TEST(PiiStreamRestorer, MatchesTheWholeTextPrefixAtEveryCut) {
  // The texts put hard spots next to each other: placeholders without a gap, a surplus bracket
  // before or after one, the unknown numbers 0 and 3, and markers left open.
  const std::string answers[] = {
      "电话 [[PII:phone:1]]，邮箱 [[PII:email:2]]]. Done [[",
      "[[PII:phone:1][[PII:email:2]x [[PII:ph one] then [[PII:3]] [[PII::2]] end",
      "[[[PII:email:2]] [[PII:phone:0] [[PII:phone:1 [[PII:phone:1]",
  };
  const PiiMasker masker = two_entries();
  for (const std::string& answer : answers) {
    for (std::size_t piece = 1; piece <= 7; ++piece) {
      // A shorter first piece shifts the later cuts. For pieces of 3 bytes, first pieces of 3, 1
      // and 2 bytes cut after 3, 6, 9, after 1, 4, 7 and after 2, 5, 8, so each position is a cut
      // at some point. Zero means a full piece from the start.
      for (std::size_t first = 0; first < piece && first < answer.size(); ++first) {
        qv::pii::PiiStreamRestorer restorer = qv::pii::start_pii_stream_restore(masker);
        std::string shown;
        std::size_t fed = 0;
        while (fed < answer.size()) {
          const std::size_t size = fed == 0 && first > 0 ? first : piece;
          // The view is shortened at the end of the answer, so the count advances by the size
          // actually taken. Pieces are bytes and may split a Chinese character.
          const std::string_view part = std::string_view(answer).substr(fed, size);
          fed += part.size();
          // The restorer returns the newly visible text alone. Appending it means that anything
          // shown too early stays in the sum and fails the comparison.
          shown += qv::pii::restore_pii_stream_piece(restorer, part);
          const std::string expected =
              qv::pii::restore_pii_stream_prefix(masker, answer.substr(0, fed));
          ASSERT_EQ(shown, expected) << answer << " cut at " << fed << " in pieces of " << piece;
          // The restorer's own record of the visible text must agree with the pieces it returned.
          ASSERT_EQ(qv::pii::pii_stream_visible_text(restorer), expected);
        }
      }
    }
  }
}

TEST(PiiStreamRestorer, ShowsAnswersAsWrittenWithoutEntries) {
  // This masker still has an entry for number 1, so it is the switch, not a missing entry, that
  // keeps the placeholder as written.
  PiiMasker disabled = two_entries();
  disabled.enabled = false;
  for (const PiiMasker& masker : {PiiMasker{}, disabled}) {
    qv::pii::PiiStreamRestorer restorer = qv::pii::start_pii_stream_restore(masker);
    EXPECT_EQ(qv::pii::restore_pii_stream_piece(restorer, "a [[PII:phone:1"), "a [[PII:phone:1");
    // The open brackets at the end appear at once, as nothing is held back here.
    EXPECT_EQ(qv::pii::restore_pii_stream_piece(restorer, "]] [["), "]] [[");
  }
}

}  // namespace
