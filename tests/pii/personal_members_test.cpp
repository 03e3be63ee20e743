// The list of personal-information members the interface and the host share: every member it
// marks personal is masked by name with its kind inside a personal-information section, in a
// JSON value and in JSON written into a prompt; every member it marks "not personal" reaches the
// model as written.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pii/pii_masking.h"
#include "pii/pii_member_kinds.h"
#include "support/json_writer.h"

namespace {

using qv::JsonValue;

TEST(PersonalMembers, EveryMemberOfTheSharedListIsMaskedAsItsDecisionSays) {
  const auto& decisions = qv::pii::personal_member_decisions();
  ASSERT_FALSE(decisions.empty());
  std::map<std::string, std::optional<std::string>> by_key;
  for (const qv::pii::PiiMemberDecision& decision : decisions) {
    if (decision.kind) {
      EXPECT_NE(qv::pii::kPiiPlaceholderNote.find(*decision.kind + " 是"), std::string::npos)
          << decision.name << " has a kind the model is never told of: " << *decision.kind;
    }
    // Names read alike once normalised ("nativePlace", "native_place") must be decided alike.
    const auto [known, added] =
        by_key.emplace(qv::pii::normalize_pii_key(decision.name), decision.kind);
    EXPECT_TRUE(added || known->second == decision.kind) << decision.name;

    const std::string value = "Qx Seven Oaks Lane";
    const JsonValue section = {{"content", {{decision.name, value}}}, {"type", "personal_info"}};
    const std::string expected = decision.kind ? "[[PII:" + *decision.kind + ":1]]" : value;
    qv::pii::PiiMasker masker;
    EXPECT_EQ(qv::pii::mask_pii_json_if_enabled(masker, section)["content"][decision.name],
              expected)
        << decision.name;
    qv::pii::PiiMasker text_masker;
    const std::string written = "Resume context:\n" + section.dump(2);
    const std::string masked = qv::pii::mask_pii_in_text(text_masker, written);
    EXPECT_EQ(masked.find(value) == std::string::npos, decision.kind.has_value())
        << decision.name << ": " << masked;
  }
}

}  // namespace
