#include "test_support/app_fixture.h"

#include "app/shared_state_setup.h"

namespace qv::test {

AppFixture::AppFixture() {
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

}  // namespace qv::test
