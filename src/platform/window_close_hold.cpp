/*
 * Counts the holds and remembers a close that came during one, with every read and change under
 * the struct's mutex. With two holds and a close asked for, the first release answers false and
 * the second true.
 */
#include "platform/window_close_hold.h"

namespace qv::platform {

void hold_window_close(WindowCloseHold& hold) {
  const std::lock_guard guard(hold.lock);
  ++hold.holds;
}

bool release_window_close(WindowCloseHold& hold) {
  const std::lock_guard guard(hold.lock);
  if (hold.holds == 0) return false;
  --hold.holds;
  return hold.holds == 0 && hold.close_waiting;
}

bool drop_window_close_holds(WindowCloseHold& hold) {
  const std::lock_guard guard(hold.lock);
  const bool was_held = hold.holds > 0;
  hold.holds = 0;
  return was_held && hold.close_waiting;
}

bool wait_for_window_close_hold(WindowCloseHold& hold) {
  const std::lock_guard guard(hold.lock);
  if (hold.holds == 0) return false;
  hold.close_waiting = true;
  return true;
}

}  // namespace qv::platform
