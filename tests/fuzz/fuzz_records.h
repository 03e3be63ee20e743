// Records shaped like the host's settings and command inputs, so the fuzz targets exercise
// every member kind of the record reader: required, optional and defaulted members, nested
// records, lists, maps, free values, integers of several widths and an enumeration.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/records/record_reader.h"

namespace fuzz {

enum class Source { current, legacy, other };
constexpr std::array<qv::JsonEnumVariant<Source>, 3> describe_enum(std::type_identity<Source>) {
  return {{{"current", Source::current}, {"legacy", Source::legacy}, {"other", Source::other}}};
}

struct Pair {
  std::string base_url;
  std::uint32_t count = 0;
};
constexpr auto describe_record(std::type_identity<Pair>) {
  using R = Pair;
  return qv::record_description<R>("Pair", qv::member("baseUrl", &R::base_url),
                                   qv::defaulted_member("count", &R::count));
}

struct Document {
  std::string id;
  std::optional<std::int64_t> limit;
  std::vector<std::uint8_t> bytes;
  std::map<std::string, Pair> pairs;
  qv::JsonValue free;
  std::optional<Source> source;
  double score = 0;
  bool flag = true;
  std::vector<Pair> list;
  std::uint16_t small = 0;
};
constexpr auto describe_record(std::type_identity<Document>) {
  using R = Document;
  return qv::record_description<R>(
      "Document", qv::member("id", &R::id), qv::member("limit", &R::limit),
      qv::defaulted_member("bytes", &R::bytes), qv::defaulted_member("pairs", &R::pairs),
      qv::defaulted_member("free", &R::free), qv::defaulted_member("source", &R::source),
      qv::defaulted_member("score", &R::score),
      qv::defaulted_member("flag", &R::flag, [] { return true; }),
      qv::defaulted_member("list", &R::list), qv::defaulted_member("small", &R::small));
}

}  // namespace fuzz
