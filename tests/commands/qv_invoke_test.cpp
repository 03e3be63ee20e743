#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "test_support/app_fixture.h"

namespace {

struct ProcessRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs build/qv-invoke with the arguments as one shell word each (single-quoted).
ProcessRun run_qv_invoke(const qv::test::AppFixture& fixture, const std::string& name,
                         const std::string& args) {
  const std::string out_path = (fixture.home().folder() / "out.txt").string();
  const std::string err_path = (fixture.home().folder() / "err.txt").string();
  const std::string command = std::string("'") + QV_QV_INVOKE + "' '" + name + "' '" + args +
                              "' >'" + out_path + "' 2>'" + err_path + "'";
  const int raw = std::system(command.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = qv::test::read_file(out_path);
  run.err = qv::test::read_file(err_path);
  return run;
}

TEST(QvInvoke, PrintsTheExactFailureTextsAndItsExitStatus) {
  qv::test::AppFixture fixture;
  const ProcessRun bad_type = run_qv_invoke(fixture, "get_document", R"({"documentId":5})");
  EXPECT_EQ(bad_type.status, 1);
  EXPECT_EQ(bad_type.err,
            "invalid args `documentId` for command `get_document`: invalid type: integer `5`, "
            "expected a string\n");
  const ProcessRun unknown = run_qv_invoke(fixture, "get_documents", "{}");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Command get_documents not found\n");
  const ProcessRun restart = run_qv_invoke(fixture, "restart_app", "{}");
  EXPECT_EQ(restart.status, 3);
  const ProcessRun bootstrap = run_qv_invoke(fixture, "get_bootstrap_context", "{}");
  EXPECT_EQ(bootstrap.status, 0);
  EXPECT_TRUE(bootstrap.out.starts_with(R"({"appName":"Quorvane")")) << bootstrap.out;
}

}  // namespace
