#include "test_support/app_fixture.h"

#include <cstdlib>
#include <random>

namespace qv::testing {

AppFixture::AppFixture() {
  std::random_device random;
  home_ = std::filesystem::temp_directory_path() /
          ("quorvane-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(home_ / "data");
  std::filesystem::create_directories(home_ / "cache");
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  runtime_.emplace(2, 2);
  app_.emplace(app::AppHandle{.shell = shell_, .runtime = *runtime_});
  app::install_shared_state(*app_);
}

AppFixture::~AppFixture() {
  // Tasks use the handle: they end before it goes.
  runtime_->wait_until_idle();
  app_.reset();
  runtime_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

}  // namespace qv::testing
