#include "app/shared_state_setup.h"

#include "ai/stream_cancel_registry.h"

namespace qv::app {

void install_shared_state(platform::AppHandle& app) {
  platform::install_shared<ai::AiStreamCancelRegistry>(app.state);
}

}  // namespace qv::app
