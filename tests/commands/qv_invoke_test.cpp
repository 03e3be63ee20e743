/*
 * Runs the built command-line program through the shell and checks its exit status and exact error
 * text, for one command answered during dispatch and one answered later by a task.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "test_support/app_fixture.h"

namespace {

struct ProcessRun {
  // Stays -1 when the program did not exit normally, for instance when a signal ended it.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs build/qv-invoke with the arguments as one shell word each (single-quoted).
ProcessRun run_qv_invoke(const qv::test::AppFixture& fixture, const std::string& name,
                         const std::string& args) {
  const std::string out_path = (fixture.home().folder() / "out.txt").string();
  const std::string err_path = (fixture.home().folder() / "err.txt").string();
  // Single quotes let the JSON's double quotes through untouched. An argument that itself holds a
  // single quote would end the word early, so callers must not pass one.
  const std::string command = std::string("'") + QV_QV_INVOKE + "' '" + name + "' '" + args +
                              "' >'" + out_path + "' 2>'" + err_path + "'";
  // Returns once the shell has finished, so both files are complete when read below.
  const int raw = std::system(command.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = qv::test::read_file(out_path);
  run.err = qv::test::read_file(err_path);
  return run;
}

TEST(QvInvoke, PrintsArgumentFailuresOfSyncAndAsyncCommandsExactly) {
  qv::test::AppFixture fixture;
  const ProcessRun bad_type = run_qv_invoke(fixture, "get_document", R"({"documentId":5})");
  EXPECT_EQ(bad_type.status, 1);
  EXPECT_EQ(bad_type.err,
            "invalid args `documentId` for command `get_document`: invalid type: integer `5`, "
            "expected a string\n");
  // Answered by its task on the runtime, after the dispatcher returned.
  const ProcessRun async_failure = run_qv_invoke(fixture, "platform_ledger", R"({"page":1.5})");
  EXPECT_EQ(async_failure.status, 1);
  EXPECT_EQ(async_failure.err,
            "invalid args `page` for command `platform_ledger`: invalid type: floating point "
            "`1.5`, expected i64\n");
  EXPECT_TRUE(async_failure.out.empty());
}

}  // namespace
