/*
 * Creates the cancel registry only while its pointer is null, since replacing it would lose the
 * existing marks.
 */
#include "app/app_handle.h"

namespace qv::app {

void install_shared_state(AppHandle& app) {
  if (!app.state.ai_stream_cancels) {
    app.state.ai_stream_cancels = std::make_unique<ai::AiStreamCancelRegistry>();
  }
}

}  // namespace qv::app
