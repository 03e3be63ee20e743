/*
 * Pins the domain contract summary as one exact line of compact JSON, so a changed key, default or
 * member order fails the comparison. The summary is built and written twice in one run, then held
 * against the literal text.
 */
#include "workspace/domain_contract_summary.h"

#include <gtest/gtest.h>

namespace {

TEST(DomainContractSummary, IsOneFixedText) {
  // Compared as text and not as parsed values, so the order of members and the way numbers are
  // written, such as 1.6, count too.
  const std::string text = qv::write_compact_json(qv::workspace::get_domain_contract_summary());
  // A second call must give the same text, which rules out anything that changes between calls,
  // such as a time or a new id.
  EXPECT_EQ(text, qv::write_compact_json(qv::workspace::get_domain_contract_summary()));
  // The compiler joins the raw pieces with nothing between them, so each break falls inside the
  // single line of JSON. A deliberate change to the summary has to be repeated here.
  EXPECT_EQ(
      text,
      R"({"contractVersion":1,"workspaceModel":"single_workspace","supportedSectionTypes":)"
      R"(["personal_info","qr_codes","summary","work_experience","education","skills","projects",)"
      R"("certifications","languages","custom","github"],"defaultTheme":{"primaryColor":"#111827",)"
      R"("accentColor":"#2563eb","fontFamily":"Inter","fontSize":"14px","lineSpacing":1.6,)"
      R"("margin":{"top":24,"right":24,"bottom":24,"left":24},"sectionSpacing":16,)"
      R"("avatarStyle":"one_inch"},"defaultSettings":{"ai":{"defaultProvider":"openai","providers":[)"
      R"({"provider":"openai","baseUrl":"https://api.openai.com/v1","model":"gpt-4o",)"
      R"("apiKeySecretKey":"provider.openai.api_key"},{"provider":"anthropic",)"
      R"("baseUrl":"https://api.anthropic.com","model":"claude-sonnet-4-20250514",)"
      R"("apiKeySecretKey":"provider.anthropic.api_key"},{"provider":"gemini",)"
      R"("baseUrl":"https://generativelanguage.googleapis.com/v1beta","model":"gemini-2.0-flash",)"
      R"("apiKeySecretKey":"provider.gemini.api_key"},{"provider":"orcarouter",)"
      R"("baseUrl":"https://api.orcarouter.ai/v1","model":"orcarouter/free",)"
      R"("apiKeySecretKey":"provider.orcarouter.api_key"}],"exaPool":{"baseUrl":"",)"
      R"("apiKeySecretKey":"provider.exa_pool.api_key"}},"editor":{"autoSave":true,)"
      R"("autoSaveIntervalMs":500}},"migrationEnvelopeTemplate":{"source":{"kind":"sqlite",)"
      R"("path":"workspace/imports/legacy/brisel.db","storageProfile":"electron-next-local"},)"
      R"("targetSchemaVersion":1,"status":"pending","checkpoints":[{"name":"source-discovery",)"
      R"("required":true,"status":"pending","notes":null},{"name":"schema-validation",)"
      R"("required":true,"status":"pending","notes":null},{"name":"content-import",)"
      R"("required":true,"status":"pending","notes":null},{"name":"secure-settings-import",)"
      R"("required":false,"status":"pending","notes":"Skipped when no secure settings store is detected."}]}})");
}

}  // namespace
