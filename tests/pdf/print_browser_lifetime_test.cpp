// A host killed in the middle of a preview: the browser printing it ends with it instead of
// printing on into the cache, and the next start removes the preview's files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "pdf/pdf_work_folders.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;

// Whether a process's command line names `text`: the browser names its profile folder. A
// process may end between the listing and the read, which then fails: it names nothing.
bool process_names(const std::string& text) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const int fd = ::open((entry.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::string line;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) line.append(buffer, got);
    ::close(fd);
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Polls until `done` holds; false when it never did within the limit, which only a fault
// comes near.
template <typename Done>
bool eventually(Done done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(PrintBrowserLifetime, AKilledHostLeavesNoBrowserAndTheStartNoFiles) {
  qv::test::ScopedDataHome home;
  const fs::path previews = qv::pdf::resolve_preview_dir().value();
  const std::string profile = (previews / "preview-render-profile-").string();
  // A page whose script never ends: the browser waits on it until the run's limit, far away.
  const pid_t host = ::fork();
  ASSERT_GE(host, 0);
  if (host == 0) {
    ::setenv("QV_PDF_RUN_TIME_LIMIT_MS", "600000", 1);
    ::execl(QV_QV_INVOKE, QV_QV_INVOKE, "generate_pdf_preview",
            R"({"html":"<html><body><script>for(;;){}</script></body></html>"})", nullptr);
    std::_Exit(127);
  }
  const bool printing =
      eventually([&] { return process_names(profile); }, std::chrono::seconds(120));
  ASSERT_EQ(::kill(host, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(host, &status, 0), host);
  ASSERT_TRUE(printing) << "the browser never started";
  EXPECT_TRUE(eventually([&] { return !process_names(profile); }, std::chrono::seconds(60)))
      << "the browser printed on after the host was killed";

  ASSERT_EQ(qv::test::run_qv_invoke({"--startup"}).status, 0);
  EXPECT_TRUE(fs::is_empty(previews)) << "left in " << previews;
}

}  // namespace
