/*
 * Checks the snapshot of documents used to validate the resume templates, and the writing of an
 * exported HTML page. The snapshot tests put rows into a workspace database with raw SQL, ask for
 * the snapshot, and compare its source label, document order, sections and JSON text. Stored
 * documents come first, and a built-in sample stands in for a template that has none. The export
 * tests pass a requested name, an optional output path and the HTML, then compare the reported
 * path with what is on disk, including the requests that must be refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "pdf/template_validation_export.h"
#include "pdf/template_validation_snapshot.h"
#include "pdf_test_env.h"
#include "storage/documents/document_commands.h"
#include "storage/sqlite.h"
#include "storage/workspace_database.h"
#include "test_support/recording_shell.h"
#include "test_support/scoped_data_home.h"

namespace {

using qv::pdf::testing::read_text_file;

// The members are built in the order they are declared and destroyed in reverse: the data home is
// there before the shell and the app handle, and the handle goes before the shell it was made
// from.
class TemplateValidation : public ::testing::Test {
 protected:
  qv::test::ScopedDataHome home;
  qv::test::RecordingShell shell;
  qv::platform::AppHandle app{shell};

  // Runs a batch of SQL on its own connection, which is released on return, before the test asks
  // for a snapshot. It has to return void for ASSERT_TRUE to compile, and a failed assertion
  // leaves this helper but not the test that called it.
  void store(const std::string& sql) {
    auto connection = qv::storage::open_workspace_database(app);
    ASSERT_TRUE(connection) << connection.error();
    auto done = qv::storage::execute_batch(connection->get(), sql);
    ASSERT_TRUE(done) << done.error();
  }

  static std::vector<std::string> ids_of(const qv::pdf::TemplateValidationSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const auto& document : snapshot.documents) ids.push_back(document.metadata.id);
    return ids;
  }
};

TEST_F(TemplateValidation, AnEmptyWorkspaceGivesBothSamples) {
  const auto snapshot = qv::pdf::get_template_validation_snapshot(app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ(snapshot->source, "native_sample_documents");
  EXPECT_EQ(ids_of(*snapshot),
            (std::vector<std::string>{"native-sample-classic", "native-sample-modern"}));
  const auto& modern = snapshot->documents[1];
  EXPECT_EQ(modern.metadata.title, "Native Sample - Modern Template Validation");
  EXPECT_TRUE(modern.metadata.is_sample);
  // Stops here on a wrong count, since the next lines index the third section.
  ASSERT_EQ(modern.sections.size(), 3u);
  EXPECT_EQ(modern.sections[2].id, "native-sample-modern-work-experience");
  EXPECT_EQ(modern.sections[2].content["items"][0]["id"], "native-sample-modern-work-item-1");

  // Theme and content members are written in byte order, whatever order they were built in.
  const std::string json = qv::write_compact_json(*snapshot);
  // The prefix ends right before the creation time, whose value the test does not fix. Metadata
  // members keep a set order of their own (id, title, template), unlike the sorted theme below.
  EXPECT_TRUE(json.starts_with(
      "{\"source\":\"native_sample_documents\",\"representativeTemplates\":[\"classic\","
      "\"modern\"],\"documents\":[{\"metadata\":{\"id\":\"native-sample-classic\",\"title\":"
      "\"Native Sample - Classic Template Validation\",\"template\":\"classic\",\"language\":"
      "\"en\",\"targetJobTitle\":\"Desktop Migration Engineer\",\"targetCompany\":\"Tessmire\","
      "\"isDefault\":false,\"isSample\":true,\"createdAtEpochMs\":"))
      << json;
  // Searched for rather than compared at a position, because it follows the creation time that the
  // prefix above leaves open.
  EXPECT_NE(json.find("\"theme\":{\"accentColor\":\"#2563eb\",\"avatarStyle\":\"oneInch\","
                      "\"fontFamily\":\"Inter\",\"fontSize\":\"medium\",\"lineSpacing\":1.5,"
                      "\"margin\":{\"bottom\":24,\"left\":24,\"right\":24,\"top\":24},"
                      "\"primaryColor\":\"#111827\",\"sectionSpacing\":16}"),
            std::string::npos)
      << json;
}

// Three classic rows updated at 10, 30 and 20 make 'newest' the pick, though it is neither the
// first nor the last inserted. The row with template 'Classic' has the latest time, 99, yet is
// passed over: the template name is matched by case. No modern row exists, so that sample fills
// the gap.
TEST_F(TemplateValidation, TakesTheNewestStoredDocumentOfEachTemplate) {
  store(R"sql(
    INSERT INTO documents (id, title, template, language, theme_json, is_default,
                           target_job_title, target_company, created_at_epoch_ms,
                           updated_at_epoch_ms) VALUES
      ('old', 'Old', 'classic', 'zh', '{}', 0, NULL, NULL, 1, 10),
      ('newest', 'Newest', 'classic', 'zh', '{"z":1,"a":{"y":2,"b":3}}', 1, '工程师', NULL, 2, 30),
      ('middle', 'Middle', 'classic', 'zh', '{}', 0, NULL, NULL, 3, 20),
      ('capital', 'Capital', 'Classic', 'en', '{}', 0, NULL, NULL, 4, 99);
    INSERT INTO document_sections (id, document_id, section_type, title, sort_order, visible,
                                   content_json, created_at_epoch_ms, updated_at_epoch_ms) VALUES
      ('s-late', 'newest', 'summary', 'Late', 1, 1, 'not json', 5, 5),
      ('s-early', 'newest', 'summary', 'Early', 1, 0, '{"text":"hi"}', 4, 4),
      ('s-first', 'newest', 'personal_info', 'First', 0, 1, '{"b":1,"a":2}', 9, 9),
      ('s-other', 'old', 'summary', 'Other', 0, 1, '{}', 1, 1);
  )sql");
  const auto snapshot = qv::pdf::get_template_validation_snapshot(app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ(snapshot->source, "workspace_plus_native_sample_documents");
  EXPECT_EQ(ids_of(*snapshot), (std::vector<std::string>{"newest", "native-sample-modern"}));
  const auto& newest = snapshot->documents[0];
  EXPECT_EQ(newest.metadata.target_job_title, "工程师");
  EXPECT_EQ(newest.metadata.target_company, std::nullopt);
  EXPECT_TRUE(newest.metadata.is_default);
  EXPECT_FALSE(newest.metadata.is_sample);
  std::vector<std::string> section_ids;
  for (const auto& section : newest.sections) section_ids.push_back(section.id);
  // Sort order comes first, so s-first leads with 0. The two sections at 1 come back with s-early,
  // created at 4, before s-late, created at 5, although they were inserted the other way round.
  // The section of the document 'old' stays out.
  EXPECT_EQ(section_ids, (std::vector<std::string>{"s-first", "s-early", "s-late"}));
  // A hidden section is still part of the snapshot and carries its flag.
  EXPECT_FALSE(newest.sections[1].visible);
  // Stored content that does not parse as JSON becomes an empty object instead of failing the
  // snapshot.
  EXPECT_EQ(qv::write_compact_json(newest.sections[2].content), "{}");
  EXPECT_EQ(qv::write_compact_json(newest.theme), "{\"a\":{\"b\":3,\"y\":2},\"z\":1}");
  EXPECT_EQ(qv::write_compact_json(newest.sections[0]),
            "{\"id\":\"s-first\",\"documentId\":\"newest\",\"sectionType\":\"personal_info\","
            "\"title\":\"First\",\"sortOrder\":0,\"visible\":true,\"content\":{\"a\":2,\"b\":1},"
            "\"createdAtEpochMs\":9,\"updatedAtEpochMs\":9}");
}

TEST_F(TemplateValidation, ASectionOrderBeyondThirtyTwoBitsFailsAsInTheEditor) {
  // 4294967296 is 2^32, whose low 32 bits are zero: a plain narrowing would turn it into a
  // believable sort order of 0, so the read has to report it.
  store(R"sql(
    INSERT INTO documents (id, title, template, language, created_at_epoch_ms,
                           updated_at_epoch_ms) VALUES ('c', 'C', 'classic', 'en', 1, 5);
    INSERT INTO document_sections (id, document_id, section_type, title, sort_order, visible,
                                   content_json, created_at_epoch_ms, updated_at_epoch_ms) VALUES
      ('s', 'c', 'summary', 'S', 4294967296, 1, '{}', 1, 1);
  )sql");
  const std::string cause =
      "value 4294967296 at index: 4, name: sort_order is outside the i32 range";
  const auto snapshot = qv::pdf::get_template_validation_snapshot(app);
  // The message reads the snapshot's value, which is fine because it is evaluated just when the
  // assertion fails, that is, when a value exists.
  ASSERT_FALSE(snapshot) << "sortOrder " << snapshot->documents[0].sections[0].sort_order;
  EXPECT_EQ(snapshot.error(), "failed to map sections for c: " + cause);
  const auto document = qv::documents::get_document("c", app);
  ASSERT_FALSE(document);
  // Compares the ending alone: both readers must give the same cause, while the text before it may
  // differ.
  EXPECT_TRUE(document.error().ends_with(": " + cause)) << document.error();
}

TEST_F(TemplateValidation, StoredDocumentsOfBothTemplatesNeedNoSample) {
  store(R"sql(
    INSERT INTO documents (id, title, template, language, created_at_epoch_ms,
                           updated_at_epoch_ms) VALUES
      ('m', 'M', 'modern', 'en', 1, 50), ('c', 'C', 'classic', 'en', 1, 5);
  )sql");
  const auto snapshot = qv::pdf::get_template_validation_snapshot(app);
  ASSERT_TRUE(snapshot) << snapshot.error();
  EXPECT_EQ(snapshot->source, "workspace_documents");
  // Classic precedes modern although the modern row was inserted first and updated later (50
  // against 5): the order follows the templates, not the times.
  EXPECT_EQ(ids_of(*snapshot), (std::vector<std::string>{"c", "m"}));
}

TEST(TemplateExportFileName, KeepsOnlySafeCharactersAndEndsInHtml) {
  // Spaces, parentheses, slashes and non-ASCII characters are dropped while dots stay. What is
  // left empty or starting with a dot gets "export" in front, so "../../etc/passwd" becomes
  // "....etcpasswd" and then "export....etcpasswd.html". An existing extension is recognised in
  // either case and left as written.
  const std::pair<const char*, const char*> cases[] = {
      {"My Resume (2024)", "MyResume2024.html"},
      {"", "export.html"},
      {".html.html", "export.html.html"},
      {"cv.HTML", "cv.HTML"},
      {"../../etc/passwd", "export....etcpasswd.html"},
      {"简历 v2", "v2.html"},
  };
  for (const auto& [requested, expected] : cases) {
    EXPECT_EQ(qv::pdf::template_export_file_name(requested), expected) << requested;
  }
}

TEST_F(TemplateValidation, ExportGoesToTheExportsFolderWithoutOverwriting) {
  const auto exports = home.workspace_root() / "exports";
  // An output path of blanks counts as none given, so the page goes to the exports folder under
  // the cleaned name.
  const auto first = qv::pdf::write_template_validation_export(
      "My Resume (2024)", std::string("  \t "), "<p>一</p>", app);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->file_name, "MyResume2024.html");
  EXPECT_EQ(first->output_path, (exports / "MyResume2024.html").string());
  // The count is in bytes, not characters: "一" takes three in UTF-8, which makes 10 for this page.
  EXPECT_EQ(first->bytes_written, std::string("<p>一</p>").size());

  const auto second =
      qv::pdf::write_template_validation_export("My Resume (2024)", std::nullopt, "<p>二</p>", app);
  ASSERT_TRUE(second) << second.error();
  // The name is taken by now, so a 13-digit suffix is added. Its digits vary from run to run,
  // hence the pattern.
  EXPECT_TRUE(std::regex_match(second->file_name, std::regex(R"(MyResume2024-[0-9]{13}\.html)")))
      << second->file_name;
  EXPECT_EQ(read_text_file(exports / "MyResume2024.html"), "<p>一</p>");
  EXPECT_EQ(read_text_file(exports / second->file_name), "<p>二</p>");

  const auto unnamed =
      qv::pdf::write_template_validation_export(std::nullopt, std::nullopt, "x", app);
  ASSERT_TRUE(unnamed) << unnamed.error();
  EXPECT_EQ(unnamed->file_name, "export.html");
}

TEST_F(TemplateValidation, ExportToANamedPathGetsAnHtmlExtension) {
  const auto out = home.folder() / "Out";
  // With a path given, the requested name is not used. The leading space is trimmed, "htm" is
  // replaced by "html", and the folder "Out", which the test never creates, is made by the export.
  const auto named = qv::pdf::write_template_validation_export(
      "ignored", " " + (out / "page.htm").string(), "<p/>", app);
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(named->file_name, "page.html");
  EXPECT_EQ(read_text_file(out / "page.html"), "<p/>");

  // A backslash is part of a file name here: the answer names the file that was written.
  const auto slanted =
      qv::pdf::write_template_validation_export(std::nullopt, (out / "a\\b").string(), "<i/>", app);
  ASSERT_TRUE(slanted) << slanted.error();
  EXPECT_EQ(slanted->output_path, (out / "a\\b.html").string());
  EXPECT_EQ(read_text_file(slanted->output_path), "<i/>");

  // Nothing is written relative to wherever the program was started.
  const auto previous = std::filesystem::current_path();
  // The working folder moves into the data home so that a page wrongly written relative to it
  // would land where the two existence checks below look.
  std::filesystem::current_path(home.folder());
  // "page.txt" has no folder part and "sub/page.txt" has one but is relative, so each meets a
  // different refusal.
  const auto bare =
      qv::pdf::write_template_validation_export(std::nullopt, "page.txt", "<b/>", app);
  const auto relative =
      qv::pdf::write_template_validation_export(std::nullopt, "sub/page.txt", "<b/>", app);
  // Restored before the assertions: the working folder belongs to the whole process, and a failed
  // ASSERT would return with later tests still in the scratch folder.
  std::filesystem::current_path(previous);
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error(), "requested export output path must include a parent directory");
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "requested export output path must be absolute");
  EXPECT_FALSE(std::filesystem::exists(home.folder() / "page.html"));
  EXPECT_FALSE(std::filesystem::exists(home.folder() / "sub"));

  // The root is absolute and counts as its own parent, so it gets past both earlier refusals and
  // fails for lacking a file name.
  const auto root = qv::pdf::write_template_validation_export(std::nullopt, "/", "<b/>", app);
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error(), "requested export output path must include a file name");
}

}  // namespace
