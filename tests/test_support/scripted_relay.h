// A relay submission for tests of the stream readers: it records each request and answers it
// from a script (a refusal, or a head and body pieces, then a clean end, a broken transfer or
// silence until the reader stops it, for at most two seconds), honouring the reader's verdicts and its stop question as
// the real submission does.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ai/relay_round.h"
#include "entitlement/relay_submission.h"

namespace qv::test {

struct RelayScript {
  std::optional<entitlement::PlatformError> refusal;
  std::vector<http::Header> headers;
  std::vector<std::string> chunks;
  // After the pieces: the body ends cleanly, breaks, or stays silent until the reader stops.
  entitlement::RelayBodyEnd end = entitlement::RelayBodyEnd::complete;
  bool timed_out = false;
  bool silent_after_chunks = false;
};

class ScriptedRelay {
 public:
  explicit ScriptedRelay(RelayScript script) : script_(std::move(script)) {}

  ai::RelayAccess access(entitlement::RelayStreamLimits limits = {});

  std::vector<entitlement::RelayChatRequest> requests() const;
  // Blocks until the relay has sent its pieces and fallen silent (`silent_after_chunks`).
  void wait_until_silent();

 private:
  entitlement::PlatformResult<entitlement::RelayBodyOutcome> answer(
      const entitlement::RelayChatRequest& request, const entitlement::RelayAnswerReader& reader);

  RelayScript script_;
  mutable std::mutex mutex_;
  std::condition_variable silent_changed_;
  bool silent_ = false;
  std::vector<entitlement::RelayChatRequest> requests_;
};

// "data: <payload>\n\n"
std::string sse(const std::string& payload);

}  // namespace qv::test
