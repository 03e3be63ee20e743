/*
 * Builds the handle on its own shell and runtime, sends commands through the dispatcher and blocks
 * the calling thread until the reply arrives.
 */
#include "test_support/app_fixture.h"

#include <gtest/gtest.h>

#include <future>

#include "app/shared_state_setup.h"
#include "commands/dispatcher.h"

namespace qv::test {

AppFixture::AppFixture() {
  // The handle is given *runtime_, so the runtime has to be constructed first.
  runtime_.emplace(2, 2);
  app_.emplace(platform::AppHandle{.shell = shell_, .runtime = *runtime_});
  app::install_shared_state(*app_);
}

AppFixture::~AppFixture() {
  // Tasks use the handle: they end before it goes.
  runtime_->wait_until_idle();
  app_.reset();
  runtime_.reset();
}

Result<std::string> AppFixture::dispatch(std::string_view name, const JsonValue& arguments) {
  std::promise<Result<std::string>> answered;
  const bool handled = commands::dispatch_command(
      app(), name, CommandPayload(arguments),
      [&](Result<std::string> reply) { answered.set_value(std::move(reply)); });
  EXPECT_TRUE(handled) << name;
  if (!handled) return failure("not handled: " + std::string(name));
  // Reached only for a handled command, because get() has no time limit.
  return answered.get_future().get();
}

}  // namespace qv::test
