#include "ai/stream_cancel_registry.h"

namespace qv::ai {

void mark_ai_stream_cancelled(AiStreamCancelRegistry& registry, std::string_view request_id) {
  std::lock_guard lock(registry.mutex);
  registry.cancelled_request_ids.emplace(request_id);
}

bool is_ai_stream_cancelled(AiStreamCancelRegistry& registry, std::string_view request_id) {
  std::lock_guard lock(registry.mutex);
  return registry.cancelled_request_ids.contains(std::string(request_id));
}

void clear_ai_stream_cancel(AiStreamCancelRegistry& registry, std::string_view request_id) {
  std::lock_guard lock(registry.mutex);
  registry.cancelled_request_ids.erase(std::string(request_id));
}

}  // namespace qv::ai
