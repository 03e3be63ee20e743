// Telephone numbers as people write them at home and abroad, identity numbers behind the labels
// of identity documents, and the ordinary text of a resume that looks like either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pii/pii_masking.h"
#include "pii/pii_phone_plans.h"

namespace {

using qv::pii::PiiMasker;
using qv::pii::PiiRestore;

// One row of the table. The country is used for the failure message alone; the masking is called
// without it, so a form has to be recognised from its digits and separators.
struct NationalForms {
  std::string country;
  // The same number: run together, with separators, behind "+", behind "00", and for plans with
  // a trunk prefix the national form behind it.
  std::vector<std::string> forms;
};

// Several countries share forms, such as 91234567 for Hong Kong and Singapore, so a row does not
// say which plan matched. A row needs at least one form with a space or hyphen straight after its
// calling code, because the plan test below looks for that: "+852 9123 4567" counts for Hong Kong,
// "+85221234567" does not.
const NationalForms kNationalForms[] = {
    {"mainland China",
     {"13812345678", "138 1234 5678", "+86 138 1234 5678", "008613812345678", "01062751234",
      "010-6275 1234", "+86 10 6275 1234", "0086 755 1234 5678"}},
    {"Hong Kong", {"91234567", "9123 4567", "+852 9123 4567", "+85221234567", "00852 2123 4567"}},
    {"Macau", {"66123456", "6612 3456", "+853 6612 3456", "+85328881234", "00853 2888 1234"}},
    {"Taiwan",
     {"0912345678", "0912-345-678", "+886 912 345 678", "00886912345678", "02 2345 6789",
      "+886-2-2345-6789"}},
    {"United States",
     {"4155550142", "415-555-0142", "415.555.0142", "1-415-555-0142", "+1 415 555 0142",
      "+14155550142", "001 415 555 0142"}},
    {"Canada",
     {"6135550199", "613 555 0199", "+1-613-555-0199", "1 613 555 0199", "0016135550199"}},
    {"United Kingdom",
     {"07700900123", "07700 900123", "+44 7700 900123", "+447700900123", "0044 7700 900123",
      "020 7946 0958", "+44 (0)20 7946 0958"}},
    {"Germany",
     {"01701234567", "0170 1234567", "+49 170 1234567", "0049 170 1234567", "030 98765432",
      "0049 30 98765432", "+49 (0)30 98765432", "03098765432"}},
    {"Japan",
     {"09012345678", "090-1234-5678", "+81 90-1234-5678", "0081 90 1234 5678", "03-1234-5678",
      "+81 3 1234 5678"}},
    {"South Korea",
     {"01012345678", "010-1234-5678", "+82 10-1234-5678", "00821012345678", "02-312-3456",
      "+82 2 312 3456"}},
    {"Singapore", {"91234567", "9123 4567", "+65 9123 4567", "+6561234567", "0065 6123 4567"}},
    {"Malaysia",
     {"0123456789", "012-345 6789", "+60 12-345 6789", "0060123456789", "03-2123 4567",
      "+60 3 2123 4567"}},
    {"Australia",
     {"0412345678", "0412 345 678", "+61 412 345 678", "0061412345678", "02 9876 5432",
      "+61 2 9876 5432"}},
    {"New Zealand", {"0211234567", "021 123 4567", "+64 21 123 4567", "0064 9 123 4567"}},
    {"France",
     {"0612345678", "06 12 34 56 78", "06.12.34.56.78", "+33 6 12 34 56 78", "0033612345678",
      "+33 (0)1 42 68 53 00"}},
    {"Netherlands", {"0612345678", "06-12345678", "+31 6 12345678", "0031 20 123 4567"}},
    {"India",
     {"9876543210", "98765 43210", "09876543210", "+91 98765 43210", "0091 98765 43210",
      "+91 11 2345 6789", "011 2345 6789"}},
};

// Puts each form into two surroundings, masks the text and compares the whole result, so a form
// that is masked in part or as two entries fails. Restoring then has to give back the text byte
// for byte, separators included.
TEST(PiiNationalForms, MasksEachCountrysNumbersInEveryWriting) {
  for (const NationalForms& country : kNationalForms) {
    for (const std::string& form : country.forms) {
      // The percent sign marks where the number goes. One surrounding closes with a Chinese full
      // stop directly after the number, the other with a bracket and comma, so punctuation
      // touching the digits must neither hide the number nor be taken into it.
      for (const std::string& around : {std::string("tel %。"), std::string("(%), 下一项")}) {
        // The percent sign is a single ASCII byte, which never occurs inside a multibyte UTF-8
        // character, so cutting by byte position leaves the Chinese text whole.
        const std::size_t at = around.find('%');
        const std::string text = around.substr(0, at) + form + around.substr(at + 1);
        // The expected placeholder carries the number 1, so each text needs a masker that holds no
        // entries yet.
        PiiMasker masker;
        const std::string masked = qv::pii::mask_pii_in_text(masker, text);
        // "+44 (0)20 7946 0958" must give "tel [[PII:phone:1]]。": a plus sign or a bracketed zero
        // left in front would fail the comparison.
        EXPECT_EQ(masked, around.substr(0, at) + "[[PII:phone:1]]" + around.substr(at + 1))
            << country.country << ": " << text;
        EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, masked, PiiRestore::strict), text);
      }
    }
  }
}

// Every plan the detector knows is shown above with its international form, so that a plan added
// without its forms fails here.
TEST(PiiNationalForms, EveryPlanHasItsFormsInTheTable) {
  // The outer loop runs over the detector's own plans, not over the table, which is how a plan
  // without a row is noticed.
  for (const qv::pii::NumberingPlan& plan : qv::pii::numbering_plans()) {
    // Without a calling code there is no international form to look for.
    if (plan.calling_code.empty()) continue;
    bool shown = false;
    for (const NationalForms& country : kNationalForms) {
      for (const std::string& form : country.forms) {
        // The separator after the code is part of the match. Without it a code of 85 would count
        // as shown through "+852 9123 4567", although no row covers it.
        shown = shown || form.starts_with("+" + std::string(plan.calling_code) + " ") ||
                form.starts_with("+" + std::string(plan.calling_code) + "-");
      }
    }
    EXPECT_TRUE(shown) << plan.country;
  }
}

// The label must stay readable and the number alone be replaced.
TEST(PiiNationalForms, MasksTheNumberBehindAnIdentityDocumentsLabel) {
  // Pairs of a text and its masked form. In the second row the space inside "G1234 5678" belongs
  // to the value while the full-width comma after it stays; in the "national ID" row the # stays
  // in front of the placeholder. The last four rows expect the text back unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"身份证号：H6012345", "身份证号：[[PII:id:1]]"},
      {"护照号码 G1234 5678，", "护照号码 [[PII:id:1]]，"},
      {"港澳通行证：C12345678", "港澳通行证：[[PII:id:1]]"},
      {"居民身份证号为11010519491231002Z。", "居民身份证号为[[PII:id:1]]。"},
      {"Passport No. K1234567X", "Passport No. [[PII:id:1]]"},
      {"NRIC: S1234567D", "NRIC: [[PII:id:1]]"},
      {"Aadhaar 1234 5678 9012", "Aadhaar [[PII:id:1]]"},
      {"ID card no: 12-345678-9", "ID card no: [[PII:id:1]]"},
      {"national ID #AB12CD34", "national ID #[[PII:id:1]]"},
      // No number behind the label, a label inside a word, a minted id: nothing.
      {"passport holders welcome", "passport holders welcome"},
      {"Android 13, ID 42", "Android 13, ID 42"},
      {"idea 12345678x", "idea 12345678x"},
      {"id: b31005a5-f138-4513-8148-b7f4aab28d91", "id: b31005a5-f138-4513-8148-b7f4aab28d91"},
  };
  for (const auto& [text, expected] : cases) {
    PiiMasker masker;
    const std::string masked = qv::pii::mask_pii_in_text(masker, text);
    EXPECT_EQ(masked, expected) << text;
    // This also runs for the rows where nothing was masked, so restoring with nothing to put back
    // must leave the text alone.
    EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, masked, PiiRestore::strict), text);
  }
}

}  // namespace
