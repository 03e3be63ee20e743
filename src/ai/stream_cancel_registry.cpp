/*
 * Keeps a count of running streams and a stop mark per request id, both under the registry's
 * mutex. A stream enters, asks for its mark while it works, and leaves; a cancel only sets the
 * mark, so stopping is left to the stream.
 */
#include "ai/stream_cancel_registry.h"

#include "support/unicode_trim.h"

namespace qv::ai {

// Marks the id without looking at the running counts, unlike cancel_running_ai_stream.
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

void enter_running_ai_stream(AiStreamCancelRegistry& registry, std::string_view request_id) {
  std::lock_guard lock(registry.mutex);
  // A new id starts at zero, so its first stream makes the count 1.
  ++registry.running_request_ids[std::string(request_id)];
}

void leave_running_ai_stream(AiStreamCancelRegistry& registry, std::string_view request_id) {
  std::lock_guard lock(registry.mutex);
  const auto running = registry.running_request_ids.find(std::string(request_id));
  if (running == registry.running_request_ids.end()) return;
  // With two streams under one id, the first to leave takes the count from 2 to 1 and keeps the
  // mark, which the other may still have to read.
  if (--running->second > 0) return;
  registry.running_request_ids.erase(running);
  registry.cancelled_request_ids.erase(std::string(request_id));
}

void cancel_running_ai_stream(AiStreamCancelRegistry& registry, std::string_view request_id) {
  std::lock_guard lock(registry.mutex);
  for (const std::string_view id : {request_id, support::trim_unicode_whitespace(request_id)}) {
    const std::string key(id);
    if (registry.running_request_ids.contains(key)) registry.cancelled_request_ids.insert(key);
  }
}

void cancel_every_running_ai_stream(AiStreamCancelRegistry& registry) {
  std::lock_guard lock(registry.mutex);
  for (const auto& [id, count] : registry.running_request_ids) {
    registry.cancelled_request_ids.insert(id);
  }
}

}  // namespace qv::ai
