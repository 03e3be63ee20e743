/*
 * Puts the run-wide objects into the handle's shared state, where StateArg::decode later finds the
 * registry by its type.
 */
#include "app/shared_state_setup.h"

#include "ai/stream_cancel_registry.h"
#include "platform/window_close_hold.h"

namespace qv::app {

void install_shared_state(platform::AppHandle& app) {
  platform::install_shared<ai::AiStreamCancelRegistry>(app.state);
  platform::install_shared<platform::WindowCloseHold>(app.state);
}

}  // namespace qv::app
