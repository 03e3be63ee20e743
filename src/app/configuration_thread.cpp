/*
 * Runs the context builder on a thread with a larger stack and carries its result back through a
 * job record on the caller's stack. The caller joins the thread before it reads the record; a
 * thread that cannot be created, an exception or a failed result leads to stop_startup.
 */
#include "app/configuration_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace qv::app {
namespace {

struct ConfigurationJob {
  const ShellContextBuilder* builder;
  std::optional<Result<ShellContext>> outcome;
  std::string panic;
};

void* run_configuration_job(void* raw) {
  auto* job = static_cast<ConfigurationJob*>(raw);
  // An exception leaving a thread's start routine would terminate the process, so its text is kept
  // for the waiting thread to report.
  try {
    job->outcome = (*job->builder)();
  } catch (const std::exception& error) {
    job->panic = error.what();
  } catch (...) {
    job->panic = "unknown error";
  }
  return nullptr;
}

[[noreturn]] void stop_startup(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(kStartupFailureStatus);
}

}  // namespace

ShellContext build_context_on_configuration_thread(const ShellContextBuilder& builder) {
  ConfigurationJob job{&builder, std::nullopt, {}};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigurationThreadStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, run_configuration_job, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) stop_startup("unable to create thread with 8MiB stack");
  pthread_setname_np(thread, "gen-context");
  // The thread writes to `job` and reads `builder` through pointers, so neither may go away before
  // this join.
  pthread_join(thread, nullptr);

  if (!job.panic.empty()) {
    stop_startup("[shell] the generated context panicked during creation: " + job.panic);
  }
  // An exception with an empty message passes the check above and is caught here, as no outcome
  // was stored.
  if (!job.outcome || !job.outcome->has_value()) {
    const std::string cause = job.outcome ? job.outcome->error() : "no result";
    stop_startup("[shell] the generated context panicked during creation: " + cause);
  }
  return std::move(job.outcome->value());
}

}  // namespace qv::app
