// AiStreamCancelRegistry: the set of AI request ids that the user asked to stop, behind one
// lock. The set-up creates the one shared instance; streams ask it at their cancellation points.
// Every operation holds the lock for its whole duration, so any thread may call them.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qv::ai {

struct AiStreamCancelRegistry {
  std::mutex mutex;
  std::unordered_set<std::string> cancelled_request_ids;
};

void mark_ai_stream_cancelled(AiStreamCancelRegistry& registry, std::string_view request_id);
bool is_ai_stream_cancelled(AiStreamCancelRegistry& registry, std::string_view request_id);
void clear_ai_stream_cancel(AiStreamCancelRegistry& registry, std::string_view request_id);

}  // namespace qv::ai
