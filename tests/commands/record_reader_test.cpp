/*
 * Declares a sample enum and record with their descriptions, then reads the record from a parsed
 * value to see that members left out get their described defaults.
 */
#include "commands/record_reader.h"

#include <gtest/gtest.h>

namespace sample {

enum class Backend { unconfigured, os_keyring };
constexpr std::array<qv::JsonEnumVariant<Backend>, 2> describe_enum(std::type_identity<Backend>) {
  return {{{"unconfigured", Backend::unconfigured}, {"os_keyring", Backend::os_keyring}}};
}

struct Webdav {
  std::string server_url;
  std::string remote_path;
  std::uint32_t interval = 0;
  std::optional<std::uint64_t> last_backup;
  Backend backend = Backend::unconfigured;
  std::vector<std::string> tags;
  std::map<std::string, qv::JsonValue> extra;
};

constexpr auto describe_record(std::type_identity<Webdav>) {
  using R = Webdav;
  // A default given here wins over the field's own initializer: a missing interval reads as 60,
  // not 0. The optional lastBackup needs no default, as the read below succeeds without it.
  return qv::record_description<R>(
      "Webdav", qv::member("serverUrl", &R::server_url),
      qv::defaulted_member("remotePath", &R::remote_path, [] { return std::string("Quorvane"); }),
      qv::defaulted_member("interval", &R::interval, [] { return std::uint32_t{60}; }),
      qv::member("lastBackup", &R::last_backup), qv::defaulted_member("backend", &R::backend),
      qv::defaulted_member("tags", &R::tags), qv::defaulted_member("extra", &R::extra));
}

}  // namespace sample

TEST(RecordReader, DeclaredRecordReadsFromValue) {
  auto value = qv::JsonValue::parse(R"({"serverUrl":"s"})");
  auto record = qv::read_json_value_as<sample::Webdav>(value);
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->remote_path, "Quorvane");
  // Instantiates the text reader for the same record; the result is dropped, so this line checks
  // that it compiles and runs.
  EXPECT_EQ(record->interval, 60u);
  (void)qv::read_json_text_as<sample::Webdav>("{}");
}
