// AiStreamCancelRegistry: the AI request ids of the streams now running and the ids the user
// asked to stop, behind one lock. The set-up creates the one shared instance; every stream
// (prompt, jobs and Markdown) is entered while it runs and asks it at its cancellation points.
// A cancel marks only a running stream, and a stream's mark goes when it ends, so no mark
// outlives its stream to fail a later one that reuses the id. Every operation holds the lock
// for its whole duration, so any thread may call them.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace qv::ai {

struct AiStreamCancelRegistry {
  std::mutex mutex;
  std::unordered_set<std::string> cancelled_request_ids;
  // How many streams run under each id; an id may be given to more than one.
  std::unordered_map<std::string, std::size_t> running_request_ids;
};

void mark_ai_stream_cancelled(AiStreamCancelRegistry& registry, std::string_view request_id);
bool is_ai_stream_cancelled(AiStreamCancelRegistry& registry, std::string_view request_id);
void clear_ai_stream_cancel(AiStreamCancelRegistry& registry, std::string_view request_id);

void enter_running_ai_stream(AiStreamCancelRegistry& registry, std::string_view request_id);
// The last stream under the id ending also removes the id's mark.
void leave_running_ai_stream(AiStreamCancelRegistry& registry, std::string_view request_id);

// The user's cancel: marks each running stream whose id is the given text or its trimmed form
// (the interface may pad what it sends); marks nothing when no such stream runs.
void cancel_running_ai_stream(AiStreamCancelRegistry& registry, std::string_view request_id);

// Marks every stream now running, as when the program is closing.
void cancel_every_running_ai_stream(AiStreamCancelRegistry& registry);

}  // namespace qv::ai
