/*
 * begin_markdown_resume_stream checks the text, enters the stream and starts the task; the task
 * has parse_resume_answer mask the personal data, collect the model's whole answer, restore the
 * data and convert it. Failures inside parse_resume_answer come back as a Result, so
 * run_markdown_resume_stream_task has one place to leave the registry and choose between the error
 * event and the started and completed pair.
 */
#include "ai/markdown_resume_stream.h"

#include <utility>

#include "ai/ai_stream_tasks.h"
#include "ai/resume_answer.h"
#include "pii/pii_masking.h"
#include "pii/pii_request_gate.h"
#include "platform/paths.h"
#include "storage/documents/markdown_resume_prompt.h"
#include "storage/documents/parsed_resume_document.h"
#include "support/clock.h"
#include "support/unicode_trim.h"
#include "workspace/settings_store.h"

namespace qv::ai {
namespace {

std::optional<std::string> platform_model() {
  const auto root = platform::resolve_workspace_root();
  return root ? workspace::platform_model_setting(*root) : std::nullopt;
}

// The model's answer as the converted record's compact JSON text, or the failure to show.
Result<std::string> parse_resume_answer(const MarkdownResumeStream& stream,
                                        AiStreamCancelRegistry& registry,
                                        const RelayAccess& relay) {
  std::vector<JsonValue> messages = documents::build_markdown_resume_messages(stream.content);
  // The same masker has to serve until the answer is restored below, since it is what ties the
  // placeholders to the original values.
  pii::PiiMasker masker = pii::load_pii_masker();
  // Must run before the messages move into the request, so that the relay is sent the masked text.
  pii::mask_request_messages(masker, messages, {.imported_resume = true});
  const entitlement::RelayChatRequest request{
      .scope = stream.scope,
      .messages = std::move(messages),
      .model = platform_model(),
      .max_tokens = kResumeMaxTokens,
      .tools = std::nullopt,
      .tool_choice = std::nullopt,
  };
  std::string answer;
  // The hooks refer to locals of this function, which is sound because they are used only during
  // the run_relay_round call below.
  const RelayRoundHooks hooks{
      .cancelled = [&] { return is_ai_stream_cancelled(registry, stream.request_id); },
      .on_event =
          [&answer](const RelayStreamEvent& event, const RelayRound&) {
            if (event.delta) answer.append(*event.delta);
          },
  };
  const RelayRound round = QV_TRY(run_relay_round(relay, request, hooks));
  // A round that ended without being done may have left a partial answer, so it is reported as a
  // transport error and the collected text is dropped.
  if (!round.done) {
    return failure(relay_transport_error(stream.scope, round.request_id, round.started, true));
  }
  // Checked before conversion, so an answer that stopped for an abnormal reason is reported as
  // that and not as unreadable JSON.
  if (const auto error =
          finish_reason_error(answer, round.finish_reason, kRelayNormalFinishReasons)) {
    return failure(with_request_id_suffix(*error, round.request_id));
  }
  // Placeholders are replaced in the raw answer first, so the converted record already holds the
  // real values.
  const documents::ParsedResumeDocument document = QV_TRY(resume_from_model_answer(
      pii::restore_pii_placeholders(masker, answer, pii::PiiRestore::lenient), stream.locale));
  return write_compact_json(document);
}

}  // namespace

Result<AiStreamStart> begin_markdown_resume_stream(platform::AppHandle& app,
                                                   AiStreamCancelRegistry& registry,
                                                   const StartMarkdownResumeStreamInput& input,
                                                   RelayAccess relay) {
  const std::string_view content = support::trim_unicode_whitespace(input.content);
  // Counts bytes, not characters: 17 Chinese characters of three bytes each make 51 and pass,
  // while 16 make 48 and are refused.
  if (content.size() < kMinResumeBytes) return failure(std::string(kResumeTooShortMessage));
  AiStreamStart start;
  start.request_id = stream_request_id(input.request_id);
  start.started_at_epoch_ms = static_cast<std::uint64_t>(QV_TRY(now_epoch_ms()));
  MarkdownResumeStream stream{
      .request_id = start.request_id,
      .content = std::string(content),
      .locale = input.locale.value_or("zh"),
      .scope = input.source_kind == "pdf" ? "ai.resume.import_pdf" : "ai.resume.import_md",
      .started_at_epoch_ms = start.started_at_epoch_ms,
  };
  // Entered before the spawn, so a cancel sent right after the answer finds the stream, and before
  // the move below empties the id.
  enter_running_ai_stream(registry, stream.request_id);
  app.runtime.spawn([&app, &registry, stream = std::move(stream), relay = std::move(relay)] {
    run_markdown_resume_stream_task(app, registry, stream, relay);
  });
  return start;
}

void run_markdown_resume_stream_task(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                                     const MarkdownResumeStream& stream, const RelayAccess& relay) {
  const Result<std::string> record = parse_resume_answer(stream, registry, relay);
  // Done for success and failure alike, and before any event, so the id is no longer entered when
  // the interface hears of the outcome.
  leave_running_ai_stream(registry, stream.request_id);
  if (!record) {
    emit_ai_stream_error(app.shell, stream.request_id, stream.started_at_epoch_ms, record.error());
    return;
  }
  AiStreamEvent started = new_ai_stream_event(stream.request_id, AiStreamEventKind::started,
                                              stream.started_at_epoch_ms);
  started.chunk_index = 0;
  // Set to empty text rather than left absent, so the event carries "" and not null.
  started.accumulated_text = std::string();
  emit_ai_stream_event(app.shell, started);
  AiStreamEvent completed = new_ai_stream_event(stream.request_id, AiStreamEventKind::completed,
                                                stream.started_at_epoch_ms);
  completed.chunk_index = 1;
  completed.accumulated_text = *record;
  completed.accumulated_thinking = std::string();
  // Falls back to the start time if the clock reads before the epoch, so the finish is always
  // filled in.
  completed.finished_at_epoch_ms = event_time_or(stream.started_at_epoch_ms);
  emit_ai_stream_event(app.shell, completed);
}

}  // namespace qv::ai
