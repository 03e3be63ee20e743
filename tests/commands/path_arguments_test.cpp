// Every argument of every command that names a path, as the command table reads it: a NUL in
// it is refused before the body runs, so no file is looked at, written or removed under the
// part of the name before the NUL.
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/command_table.h"
#include "support/records/argument_decoding.h"
#include "support/records/path_text.h"
#include "test_support/app_fixture.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

TEST(PathArguments, ANulInAnyPathArgumentIsRefusedBeforeAnyFileIsTouched) {
  qv::test::AppFixture fixture;
  const fs::path victim = fixture.home().folder() / "victim";
  qv::test::write_file(victim, "mine");
  std::size_t swept = 0;
  for (const auto& row : qv::commands::command_table()) {
    for (const auto& path : row.run.path_arguments) {
      SCOPED_TRACE(std::string(row.name) + " " + std::string(path.key) + " " +
                   std::string(path.member));
      const qv::JsonValue named = victim.string() + std::string(1, '\0') + ".pdf";
      qv::JsonValue arguments = qv::JsonValue::object();
      if (path.member.empty()) {
        arguments[std::string(path.key)] = named;
      } else {
        arguments[std::string(path.key)][std::string(path.member)] = named;
      }
      const qv::CommandPayload payload(arguments);
      const auto answer = fixture.dispatch(row.name, arguments);
      ASSERT_FALSE(answer) << *answer;
      EXPECT_EQ(answer.error(),
                qv::invalid_args_message({row.name, path.key, payload}, qv::nul_in_path_message()));
      EXPECT_EQ(qv::test::read_file(victim), "mine");
      swept += 1;
    }
  }
  EXPECT_GT(swept, 0u);
}

}  // namespace
