/*
 * Pins the complete answer of the get_legacy_import_contract command as text, so that a change in
 * wording, member order or spacing fails here. The command is called with two different payloads;
 * both answers must be equal, and no data folder may appear on the way.
 */
#include "importer/legacy_import_contract.h"

#include <gtest/gtest.h>

#include "support/json_value.h"
#include "test_support/command_workspace.h"

namespace {

using qv::JsonValue;

// Adds nothing to the workspace fixture; TEST_F takes the suite name from the class, so this only
// gives the test its own.
struct LegacyImportContractTest : qv::test::CommandWorkspace {};

TEST_F(LegacyImportContractTest, EveryCallGivesTheSameFixedTextAndTouchesNothing) {
  // It takes no argument at all: whatever payload comes is ignored.
  const auto first = call("get_legacy_import_contract", JsonValue::array({1, 2, 3}));
  const auto second = call("get_legacy_import_contract", JsonValue::object());
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*first, *second);
  // Not even the folder may come into being, so the answer has to be given without preparing any
  // storage.
  EXPECT_FALSE(std::filesystem::exists(home.folder() / "data"));

  // The neighbouring literals join into one line without breaks. The j delimiter is needed:
  // targets such as ai_analysis_records(type=jd) are followed by a quote, and that pair of
  // characters would end a raw string without a delimiter.
  EXPECT_EQ(
      *first,
      R"j({"sourcePriority":["secureSettings","sqliteDatabase","localStorageFallback","windowState"],)j"
      R"j("tableMappings":[)j"
      R"j({"source":"users","target":"workspace metadata","action":"mergeIntoWorkspace","notes":"Single-workspace migration; user identity is not retained at runtime."},)j"
      R"j({"source":"auth_accounts","target":"migration audit","action":"dropWithAudit","notes":"Desktop runtime does not preserve OAuth account sessions."},)j"
      R"j({"source":"resumes","target":"documents","action":"importWithTransform","notes":"Drop share fields and normalize optional target fields."},)j"
      R"j({"source":"resume_sections","target":"document_sections","action":"importWithTransform","notes":"Repair malformed content JSON to empty object and emit warning."},)j"
      R"j({"source":"chat_sessions","target":"ai_chat_sessions","action":"importAsIs","notes":"Relink sessions to migrated document IDs."},)j"
      R"j({"source":"chat_messages","target":"ai_chat_messages","action":"importAsIs","notes":"Preserve role/content/metadata payloads."},)j"
      R"j({"source":"resume_shares","target":"none","action":"dropWithAudit","notes":"Public share surface is removed in desktop-first scope."},)j"
      R"j({"source":"jd_analyses","target":"ai_analysis_records(type=jd)","action":"importWithTransform","notes":"Preserve result payload and score fields."},)j"
      R"j({"source":"grammar_checks","target":"ai_analysis_records(type=grammar)","action":"importWithTransform","notes":"Preserve result payload and score fields."}],)j"
      R"j("droppedSurfaces":["online share tokens","public share views","request fingerprint runtime identity","oauth session runtime records"]})j");
}

}  // namespace
