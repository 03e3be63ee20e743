#include "storage/documents/content_json.h"

#include "support/json_writer.h"

namespace qv::documents {

// The writer already sorts the members of free values at every depth and writes whole floats
// with a point (1e2 as 100.0), which is the stored form.
std::string canonical_content_json(const JsonValue& content) { return write_compact_json(content); }

}  // namespace qv::documents
