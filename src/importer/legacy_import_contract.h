// The legacy import contract: a fixed statement of which kinds of legacy source are preferred,
// what each legacy table becomes and what is not carried over. Reads nothing, never fails, and
// every call gives the same record.
#pragma once

#include <string>
#include <vector>

#include "importer/importer_records.h"
#include "support/json_writer.h"
#include "support/result.h"

namespace qv::importer {

struct LegacyTableMapping {
  std::string source;
  std::string target;
  LegacyImportAction action = LegacyImportAction::kImportAsIs;
  std::string notes;
};

struct LegacyImportContract {
  std::vector<LegacySourceKind> source_priority;
  std::vector<LegacyTableMapping> table_mappings;
  std::vector<std::string> dropped_surfaces;
};

// The Result is the command bodies' common shape; it always holds the contract.
Result<LegacyImportContract> get_legacy_import_contract();

// Kinds and actions are written in camelCase here, unlike the run report's snake_case.
void write_json(JsonWriter& out, const LegacyImportContract& contract);

}  // namespace qv::importer
