/*
 * Plays a script back to the reader on the thread that submits the request: first the refusal or
 * the head, then the pieces, then the chosen ending. The mutex guards the recorded requests and
 * the silent flag, which a test may read from another thread; the reader is called without it.
 */
#include "test_support/scripted_relay.h"

#include <chrono>
#include <thread>

namespace qv::test {

using entitlement::RelayBodyEnd;
using entitlement::RelayBodyOutcome;
using entitlement::RelayChunkVerdict;

ai::RelayAccess ScriptedRelay::access(entitlement::RelayStreamLimits limits) {
  return ai::RelayAccess{
      .submit = [this](const entitlement::RelayChatRequest& request,
                       const entitlement::RelayAnswerReader& reader) {
        // The function holds a pointer to this relay, which must outlive the access it hands out.
        return answer(request, reader);
      },
      .limits = limits,
  };
}

std::vector<entitlement::RelayChatRequest> ScriptedRelay::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedRelay::wait_until_silent() {
  std::unique_lock lock(mutex_);
  // The flag is never set back, so a wait that begins after the silence returns at once.
  silent_changed_.wait(lock, [this] { return silent_; });
}

entitlement::PlatformResult<RelayBodyOutcome> ScriptedRelay::answer(
    const entitlement::RelayChatRequest& request, const entitlement::RelayAnswerReader& reader) {
  {
    std::lock_guard lock(mutex_);
    // Recorded before the refusal is looked at, so refused requests are counted too.
    requests_.push_back(request);
  }
  if (script_.refusal) return std::unexpected(*script_.refusal);
  http::ResponseHead head;
  head.status = 200;
  head.headers = script_.headers;
  reader.on_answer(head);
  for (const std::string& chunk : script_.chunks) {
    // Asked before each piece, so a stop requested while one piece is handled keeps the next from
    // being delivered.
    if (reader.should_stop()) return RelayBodyOutcome{.end = RelayBodyEnd::stopped};
    if (reader.on_chunk(chunk) == RelayChunkVerdict::stop) {
      return RelayBodyOutcome{.end = RelayBodyEnd::stopped};
    }
  }
  if (script_.silent_after_chunks) {
    {
      std::lock_guard lock(mutex_);
      silent_ = true;
    }
    silent_changed_.notify_all();
    // A reader that never stops gets the transfer's silence limit, so a missed cancel fails the
    // test instead of hanging it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!reader.should_stop()) {
      if (std::chrono::steady_clock::now() > give_up) {
        return RelayBodyOutcome{.end = RelayBodyEnd::broken, .error_text = "silent", .timed_out = true};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return RelayBodyOutcome{.end = RelayBodyEnd::stopped};
  }
  RelayBodyOutcome outcome{.end = script_.end};
  // Only a broken end carries an error text and the script's timed_out; with any other end that
  // setting has no effect.
  if (script_.end == RelayBodyEnd::broken) {
    outcome.error_text = "connection reset";
    outcome.timed_out = script_.timed_out;
  }
  return outcome;
}

// The blank line ends the event. The payload must be a single line, since only its first line gets
// the data prefix.
std::string sse(const std::string& payload) { return "data: " + payload + "\n\n"; }

}  // namespace qv::test
