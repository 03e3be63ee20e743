// Calls something against a FIFO the test makes. A call that blocks opening the FIFO (waiting for
// a writer that never comes) is reported as a failure and then let go by a writer that opens and
// closes at once, so the test ends either way instead of hanging.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

namespace qv::test {

// Far above the time a refusal takes; only a call that waits on the FIFO gets near it.
inline constexpr std::chrono::seconds kFifoCallLimit{60};

template <typename Call>
auto call_on_fifo(const std::filesystem::path& fifo, Call call) -> decltype(call()) {
  if (::mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << fifo;
  auto pending = std::async(std::launch::async, call);
  if (pending.wait_for(kFifoCallLimit) != std::future_status::ready) {
    ADD_FAILURE() << "the call waited on the FIFO " << fifo;
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  return pending.get();
}

}  // namespace qv::test
