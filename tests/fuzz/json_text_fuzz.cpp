// Fuzzes the text reader (whole values and records) and the writer's round trip: whatever the
// reader accepts, the writer writes, and writing what the reader reads back gives the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_records.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)qv::read_json_text_as<fuzz::Document>(text);
  (void)qv::read_json_text_as<std::map<std::string, std::vector<fuzz::Pair>>>(text);

  auto value = qv::parse_json_text(text);
  if (!value) {
    if (value.error().find(" at line ") == std::string::npos) std::abort();
    return 0;
  }
  const std::string compact = qv::write_compact_json(*value);
  const std::string indented = qv::write_indented_json(*value);
  if (!compact.empty() && compact.back() == '\n') std::abort();
  for (const std::string* written : {&compact, &indented}) {
    auto again = qv::parse_json_text(*written);
    if (!again) std::abort();
    if (qv::write_compact_json(*again) != compact) std::abort();
  }
  return 0;
}
