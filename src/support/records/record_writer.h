// Writing a declared record (support/records/record_reader.h) without a hand-written writer: its
// members in declared order under their declared names, each by its own writer, in the form of
// the JsonWriter. A hand-written `write_json` for the same record, in the record's namespace,
// takes precedence, for records whose written shape differs from what is read.
#pragma once

#include <tuple>

#include "support/json_writer.h"
#include "support/records/record_reader.h"

namespace qv {

template <JsonDescribedRecord R>
void write_json(JsonWriter& out, const R& record) {
  static constexpr auto description = describe_record(std::type_identity<R>{});
  JsonObjectWriter object(out);
  std::apply(
      [&](const auto&... members) { (object.member(members.name, record.*(members.field)), ...); },
      description.members);
}

}  // namespace qv
