// Fuzzes the argument decoders over parsed payloads: every kind of argument is taken from
// whatever the text parses to, and every failure must carry the invalid-args form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_records.h"
#include "support/json_reader.h"
#include "support/records/argument_decoding.h"

namespace {

template <typename T>
void expect_invalid_args_form(const qv::Result<T>& decoded) {
  if (!decoded && !decoded.error().starts_with("invalid args `")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = qv::parse_json_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  const qv::CommandPayload payload(std::move(*value));
  using namespace qv;
  for (std::string_view key : {"input", "documentId", "page", "bytes", "source", "history"}) {
    const ArgumentContext context{"fuzz_command", key, payload};
    expect_invalid_args_form(decode_string_arg(context));
    expect_invalid_args_form(decode_optional_string_arg(context));
    expect_invalid_args_form(decode_optional_integer_arg(context));
    expect_invalid_args_form(decode_optional_bool_arg(context));
    expect_invalid_args_form(decode_byte_list_arg(context));
    expect_invalid_args_form(decode_optional_enum_arg<fuzz::Source>(context));
    expect_invalid_args_form(decode_record_arg<fuzz::Document>(context));
    expect_invalid_args_form(decode_required_arg<std::vector<fuzz::Pair>>(context));
  }
  return 0;
}
