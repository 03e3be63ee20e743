// JsonValue: the in-memory JSON value of the host. It keeps object members in the order they
// were inserted and keeps signed integers, unsigned integers and floating-point numbers apart,
// which the argument decoders need. Only the value container comes from nlohmann: outside text
// is parsed by our own reader (support/json_reader.h) and written by our own writer
// (support/json_writer.h), whose messages and bytes are ours.
#pragma once

#include <nlohmann/json.hpp>

namespace qv {

using JsonValue = nlohmann::ordered_json;

}  // namespace qv
