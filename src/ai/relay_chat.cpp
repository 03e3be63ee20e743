/*
 * Runs one masked chat request against the relay and returns its whole answer as text. As chunks
 * arrive, `on_chunk` splits them into event blocks and feeds them to an `AnswerCollector`, which
 * gathers text until the final event or the first failure. After the stream ends, the way it ended
 * is judged, then the finish reason, and only then is the answer restored and, for some scopes,
 * checked for JSON. The callbacks hold references to the collector, so it must outlive the stream
 * call.
 */
#include "ai/relay_chat.h"

#include <chrono>

#include "ai/json_extraction.h"
#include "ai/relay_stream.h"
#include "ai/relay_text_bytes.h"
#include "ai/sse_framing.h"
#include "entitlement/relay_submission.h"
#include "pii/pii_masking.h"
#include "pii/pii_request_gate.h"
#include "platform/paths.h"
#include "support/json_reader.h"
#include "workspace/settings_store.h"

namespace qv::ai {
namespace {

bool needs_json_object(std::string_view scope) {
  return scope == "jobs.parse" || scope == "jobs.match" || scope == "jobs.tailor";
}

// Collects the answer of one relay stream: the deltas up to the final event, or the first
// failure, which ends the reading.
struct AnswerCollector {
  std::string_view scope;
  entitlement::RelayStreamLimits limits;
  std::optional<std::string> request_id;
  // Covers a failure before any response head; `on_answer` sets it again when the head arrives.
  std::chrono::steady_clock::time_point stream_start = std::chrono::steady_clock::now();
  ai::SsePendingBuffer pending;
  ai::RelayTextJoin text;
  std::string answer;
  std::optional<ai::RelayStreamEvent> final_event;
  std::optional<std::string> failure;

  std::string transport_failure(bool early_end) const {
    return ai::relay_transport_error(scope, request_id, stream_start, early_end);
  }

  // False once the stream must not be read any further.
  bool take(const ai::SseBlocks& blocks) {
    for (const std::string& block : blocks.blocks) {
      if (!take_block(block)) return false;
    }
    // Looked at after the blocks, so complete blocks ahead of the error still count; if one of
    // them held the final event, the error is never reached.
    if (blocks.error) {
      failure = transport_failure(false);
      return false;
    }
    return true;
  }

  bool take_block(const std::string& block) {
    const std::optional<std::string> data = ai::sse_event_data(block);
    // A block without data carries nothing for the answer and is skipped, not treated as a
    // failure.
    if (!data) return true;
    const auto event = ai::parse_relay_payload(*data);
    if (!event) {
      failure = ai::with_request_id_suffix(ai::kRelayEndedEarlyMessage, request_id);
      return false;
    }
    if (auto error = ai::relay_event_error(*event, request_id)) {
      failure = std::move(error);
      return false;
    }
    ai::RelayStreamEvent read = ai::read_relay_stream_event(*event);
    if (read.delta) {
      answer += ai::join_relay_text(text, *read.delta);
      // Checked after appending, and the limit itself is allowed: with a limit of 100, 90 bytes
      // plus 10 pass, 90 plus 11 fail.
      if (answer.size() > limits.max_answer_bytes) {
        failure = transport_failure(false);
        return false;
      }
    }
    // Comes after the delta, so text carried by the final event is kept. The false returned here
    // means finished, not failed; `final_event` tells the two apart.
    if (read.done) {
      final_event = std::move(read);
      return false;
    }
    return true;
  }

  ai::SseLimits sse_limits() const {
    return ai::SseLimits{.max_block_bytes = limits.max_block_bytes};
  }
};

}  // namespace

Result<std::string> run_platform_ai_chat(std::string_view scope, std::vector<JsonValue> messages,
                                         std::optional<std::uint32_t> max_tokens) {
  pii::PiiMasker masker = pii::load_pii_masker();
  pii::mask_request_messages(masker, messages, {.imported_resume = false});
  std::optional<std::string> model;
  // A workspace root that cannot be resolved is no failure here: the request goes out with no
  // model set.
  if (auto root = platform::resolve_workspace_root())
    model = workspace::platform_model_setting(*root);

  AnswerCollector collector{.scope = scope, .limits = entitlement::relay_stream_limits()};
  entitlement::RelayAnswerReader reader;
  reader.on_answer = [&collector](const http::ResponseHead& head) {
    collector.request_id = ai::relay_request_id(head);
    collector.stream_start = std::chrono::steady_clock::now();
  };
  reader.on_chunk = [&collector](std::string_view chunk) {
    const bool more =
        collector.take(ai::split_sse_events(collector.pending, chunk, collector.sse_limits()));
    // Stops for a failure and for the final event alike; the `stopped` case below sorts them out.
    return more ? entitlement::RelayChunkVerdict::keep_reading
                : entitlement::RelayChunkVerdict::stop;
  };
  const entitlement::RelayChatRequest request{.scope = std::string(scope),
                                              .messages = std::move(messages),
                                              .model = std::move(model),
                                              .max_tokens = max_tokens};
  auto outcome = entitlement::run_platform_ai_stream(request, reader);
  if (!outcome) return failure(std::move(outcome.error().message));
  switch (outcome->end) {
    case entitlement::RelayBodyEnd::complete:
      // A last block the relay sent without its blank line still counts.
      if (collector.take(ai::finish_sse_events(collector.pending, collector.sse_limits())) &&
          !collector.final_event) {
        // The body ended properly but the last block brought neither a failure nor the final
        // event, so the text so far may be cut short and is not returned.
        collector.failure = collector.transport_failure(true);
      }
      break;
    case entitlement::RelayBodyEnd::broken:
      // A broken body fails whatever text was already gathered.
      collector.failure = collector.transport_failure(false);
      break;
    case entitlement::RelayBodyEnd::stopped:
      if (!collector.failure && !collector.final_event) {
        collector.failure = collector.transport_failure(true);
      }
      break;
  }
  // Past this line `final_event` is set, because each case above records a failure when it is
  // missing; the dereference below depends on that.
  if (collector.failure) return failure(std::move(*collector.failure));

  if (auto finish = ai::finish_reason_error(collector.answer, collector.final_event->finish_reason,
                                            ai::kRelayNormalFinishReasons)) {
    return failure(ai::with_request_id_suffix(*finish, collector.request_id));
  }
  std::string restored =
      pii::restore_pii_placeholders(masker, collector.answer, pii::PiiRestore::lenient);
  if (needs_json_object(scope)) {
    // Checks the restored text, the same one that is returned. The extracted object is dropped, so
    // the caller gets the full text with anything around the object and has to extract it again.
    if (auto extracted = ai::extract_json_object(restored); !extracted) {
      return failure(ai::with_request_id_suffix(extracted.error(), collector.request_id));
    }
  }
  return restored;
}

}  // namespace qv::ai
