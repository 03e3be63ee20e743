/*
 * Pins the exact strings that enum values take in JSON, in both directions, since other programs
 * and stored data may depend on them.
 */
#include "commands/wire_enums.h"

#include <gtest/gtest.h>

#include "commands/record_reader.h"

namespace {

TEST(WireEnums, WriteAndReadTheirWireStrings) {
  EXPECT_EQ(qv::write_compact_json(qv::WorkspaceDatabaseKind::seed_only), "\"seedOnly\"");
  EXPECT_EQ(qv::write_indented_json(qv::AiToolCallState::output_error), "\"output-error\"");
  EXPECT_EQ(qv::write_compact_json(qv::LegacySourceKind::sqlite_database), "\"sqlite_database\"");
  qv::JsonWriter out(qv::JsonForm::compact);
  // The same value has two spellings, sqlite_database by default and sqliteDatabase through this
  // writer.
  qv::write_camel_case(out, qv::LegacySourceKind::sqlite_database);
  EXPECT_EQ(std::move(out).take(), "\"sqliteDatabase\"");
  EXPECT_EQ(qv::read_json_text_as<qv::VaultBackend>(" \"file_fallback\" ").value(),
            qv::VaultBackend::file_fallback);
  // A variant may also come as an object with its name as the one key and null as the value.
  EXPECT_EQ(qv::read_json_text_as<qv::IdentitySource>(R"({"legacy":null})").value(),
            qv::IdentitySource::legacy);
  // Matching is case-sensitive. Column 8 is the closing quote: six letters plus two quotes.
  EXPECT_EQ(qv::read_json_text_as<qv::IdentitySource>(R"("Legacy")").error(),
            "unknown variant `Legacy`, expected `current` or `legacy` at line 1 column 8");
}

}  // namespace
