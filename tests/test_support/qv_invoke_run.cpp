/*
 * Builds one shell command line from the program's path, its arguments and the optional wrapper,
 * runs it through popen, reads standard output from the pipe and takes standard error from a
 * temporary file. The two helpers at the end run a command with a single argument string and check
 * the exit status, 0 for an answer and 1 for an error. Their checks are EXPECTs, so the test goes
 * on after a failure and still gets a value back.
 */
#include "test_support/qv_invoke_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/json_reader.h"
#include "test_support/scoped_data_home.h"

namespace qv::test {
namespace {

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Within single quotes only the quote itself is special to the shell, so the quoting is
    // closed, an escaped quote added and the quoting reopened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

}  // namespace

QvInvokeOutcome run_qv_invoke(const std::vector<std::string>& arguments,
                              const std::string& wrapper) {
  // popen pipes back standard output alone, so standard error needs a file. mkstemp replaces the
  // X's in this string in place, and the shell then redirects into that name.
  std::string error_file = (std::filesystem::temp_directory_path() / "qv-invoke-err-XXXXXX").string();
  const int descriptor = mkstemp(error_file.data());
  if (descriptor >= 0) close(descriptor);
  std::string line = wrapper.empty() ? std::string() : wrapper + " ";
  line += shell_quoted(QV_QV_INVOKE);
  for (const std::string& argument : arguments) line += " " + shell_quoted(argument);
  line += " 2>" + shell_quoted(error_file);

  QvInvokeOutcome outcome;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    outcome.out.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  // WEXITSTATUS has meaning only after a normal exit; an end by signal gives -1, as does a popen
  // that failed.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.err = read_file(error_file);
  std::filesystem::remove(error_file);
  return outcome;
}

JsonValue invoke_ok(const std::string& command, const std::string& arguments) {
  const QvInvokeOutcome outcome = run_qv_invoke({command, arguments});
  EXPECT_EQ(outcome.status, 0) << command << " " << arguments << ": " << outcome.err;
  auto parsed = parse_json_text(outcome.out);
  EXPECT_TRUE(parsed.has_value()) << outcome.out;
  return parsed ? *parsed : JsonValue();
}

std::string invoke_error(const std::string& command, const std::string& arguments) {
  const QvInvokeOutcome outcome = run_qv_invoke({command, arguments});
  EXPECT_EQ(outcome.status, 1) << command << " " << arguments << " answered " << outcome.out;
  std::string message = outcome.err;
  if (message.ends_with('\n')) message.pop_back();
  return message;
}

}  // namespace qv::test
