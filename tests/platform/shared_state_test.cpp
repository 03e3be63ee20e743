#include "platform/shared_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Registry {
  std::string marks;
};
struct OtherRegistry {
  int count = 0;
};

// A command holds on to what it looked up, so installing again must keep the object in place
// rather than swap in a fresh one; and each type has its own slot.
TEST(SharedState, InstallKeepsTheFirstObjectAndEachTypeHasItsOwnSlot) {
  qv::platform::SharedState state;
  EXPECT_EQ(qv::platform::find_shared<Registry>(state), nullptr);

  Registry& first = qv::platform::install_shared<Registry>(state);
  first.marks = "kept";
  Registry& again = qv::platform::install_shared<Registry>(state);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(qv::platform::find_shared<Registry>(state), &first);
  EXPECT_EQ(again.marks, "kept");

  EXPECT_EQ(qv::platform::find_shared<OtherRegistry>(state), nullptr);
  qv::platform::install_shared<OtherRegistry>(state).count = 3;
  EXPECT_EQ(qv::platform::find_shared<OtherRegistry>(state)->count, 3);
  EXPECT_EQ(qv::platform::find_shared<Registry>(state)->marks, "kept");
}

}  // namespace
