#include "ai/relay_chat_stream.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "ai/ai_messages.h"
#include "ai/ai_stream_events.h"
#include "ai/json_extraction.h"
#include "ai/resume_tool_definitions.h"
#include "ai/resume_tool_forcing.h"
#include "ai/resume_tool_round.h"
#include "ai/tool_call_assembly.h"
#include "pii/pii_request_gate.h"
#include "pii/pii_stream_restorer.h"
#include "support/unicode_trim.h"

namespace qv::ai {
namespace {

constexpr std::string_view kImportPdfScope = "ai.resume.import_pdf";
constexpr std::string_view kImportMdScope = "ai.resume.import_md";
constexpr std::array<std::string_view, 3> kToolFinishReasons = {"STOP", "tool_use", "tool_calls"};
// A model that keeps editing without ever answering is stopped after this many tool rounds.
constexpr int kMaxToolRounds = 6;

constexpr std::uint32_t kMinMaxTokens = 256;
// Tool calls carry whole section contents; a smaller limit cuts them off mid-arguments.
constexpr std::uint32_t kMinMaxTokensWithTools = 4'096;
constexpr std::uint32_t kMaxMaxTokens = 32'000;

template <std::size_t N>
bool is_one_of(std::string_view text, const std::array<std::string_view, N>& list) {
  return std::ranges::find(list, text) != list.end();
}

JsonValue text_message(std::string_view role, std::string_view content) {
  return JsonValue{{"content", content}, {"role", role}};
}

std::string_view role_name(AiConversationRole role) {
  return role == AiConversationRole::assistant ? "assistant" : "user";
}

JsonValue request_content(const std::string& prompt, const std::vector<std::string>& images,
                          bool with_images) {
  if (!with_images) return prompt;
  JsonValue parts = JsonValue::array();
  parts.push_back(JsonValue{{"text", prompt}, {"type", "text"}});
  for (const std::string& image : images) {
    parts.push_back(JsonValue{{"image_url", JsonValue{{"url", image}}}, {"type", "image_url"}});
  }
  return parts;
}

// The text of the answer across all rounds, raw (with placeholders), and the restorer of what
// the interface is shown of it: it looks again only at an unfinished placeholder, so the
// restoring costs one pass over the answer however finely it arrives.
struct StreamText {
  std::string accumulated;
  pii::PiiStreamRestorer shown;
  std::uint32_t chunks = 0;
};

void emit_delta(platform::Shell& shell, const AiStreamParams& params, StreamText& text,
                std::string_view piece) {
  ++text.chunks;
  text.accumulated.append(piece);
  AiStreamEvent event =
      new_ai_stream_event(params.request_id, AiStreamEventKind::delta, params.started_at_epoch_ms);
  event.chunk_index = text.chunks;
  // A placeholder still arriving is held back, so the visible text may not grow with a piece.
  event.delta_text = std::string(pii::restore_pii_stream_piece(text.shown, piece));
  event.accumulated_text = std::string(pii::pii_stream_visible_text(text.shown));
  emit_ai_stream_event(shell, event);
}

Status complete_stream(platform::Shell& shell, const AiStreamParams& params,
                       const pii::PiiMasker& masker, const StreamText& text,
                       const RelayRound& round, std::string_view scope) {
  const std::optional<std::string> reason = round.done ? round.finish_reason : std::nullopt;
  // All rounds' text: what the model wrote before its tool calls is part of its answer, so a
  // last round with nothing more to say is no empty answer.
  if (const auto error = finish_reason_error(text.accumulated, reason, kRelayNormalFinishReasons)) {
    return failure(with_request_id_suffix(*error, round.request_id));
  }
  if (is_one_of(scope, kJobsJsonScopes)) {
    if (Result<JsonValue> object = extract_json_object(text.accumulated); !object) {
      return failure(with_request_id_suffix(object.error(), round.request_id));
    }
  }
  AiStreamEvent event = new_ai_stream_event(params.request_id, AiStreamEventKind::completed,
                                            params.started_at_epoch_ms);
  event.chunk_index = text.chunks;
  event.accumulated_text =
      pii::restore_pii_placeholders(masker, text.accumulated, pii::PiiRestore::lenient);
  event.accumulated_thinking = std::string();
  event.finished_at_epoch_ms = event_time_or(params.started_at_epoch_ms);
  emit_ai_stream_event(shell, event);
  return {};
}

// One round's answer, read whole: its text pieces are shown as they arrive, its tool calls
// finished once its final event is read.
struct RoundAnswer {
  RelayRound round;
  // This round's raw text only; `StreamText` holds all rounds'.
  std::string text;
  std::vector<ParsedToolCall> calls;
};

Result<RoundAnswer> read_round(platform::Shell& shell, AiStreamCancelRegistry& registry,
                               const AiStreamParams& params, const RelayAccess& relay,
                               const entitlement::RelayChatRequest& request, StreamText& text) {
  RoundAnswer answer;
  ToolCallAccumulators calls;
  const RelayRoundHooks hooks{
      .cancelled = [&] { return is_ai_stream_cancelled(registry, params.request_id); },
      .on_event =
          [&](const RelayStreamEvent& event, const RelayRound&) {
            if (event.delta && !event.delta->empty()) {
              answer.text.append(*event.delta);
              emit_delta(shell, params, text, *event.delta);
            }
            if (event.tool_call) {
              if (auto piece = read_tool_call_delta(*event.tool_call)) {
                accumulate_tool_call_delta(calls, std::move(*piece));
              }
            }
          },
  };
  answer.round = QV_TRY(run_relay_round(relay, request, hooks));
  if (!answer.round.done && request.scope == "jobs.parse") {
    return failure(
        relay_transport_error(request.scope, answer.round.request_id, answer.round.started, true));
  }
  answer.calls = QV_TRY(finalize_tool_calls(std::move(calls)));
  return answer;
}

// Whether an answer with tool calls ended as one that waits for their results.
bool is_tool_end(const RelayRound& round) {
  return round.done && round.finish_reason && is_one_of(*round.finish_reason, kToolFinishReasons);
}

std::string tool_round_limit_message() {
  return fill_message(kToolRoundLimitMessage, "rounds", std::to_string(kMaxToolRounds));
}

}  // namespace

std::string scope_for_scenario(const std::optional<std::string>& scenario) {
  if (scenario) {
    const std::string_view trimmed = support::trim_unicode_whitespace(*scenario);
    for (const auto& [name, scope] : kAiScenarioScopes) {
      if (trimmed == name) return std::string(scope);
    }
  }
  return "ai.chat";
}

std::vector<JsonValue> build_stream_messages(const AiStreamParams& params, bool with_images,
                                             pii::PiiMasker& masker) {
  std::vector<JsonValue> messages;
  if (params.system_prompt) {
    const std::string_view system = support::trim_unicode_whitespace(*params.system_prompt);
    if (!system.empty()) messages.push_back(text_message("system", system));
  }
  for (const DesktopAiConversationMessage& turn : params.conversation) {
    const std::string_view content = support::trim_unicode_whitespace(turn.content);
    if (!content.empty()) messages.push_back(text_message(role_name(turn.role), content));
  }
  messages.push_back(JsonValue{
      {"content", request_content(params.prompt, params.images, with_images)}, {"role", "user"}});
  // A resume read from a picture or a pasted text is being imported: nothing of it is stored.
  const pii::PiiRequestSources sources{
      .imported_resume = with_images || scope_for_scenario(params.scenario) == kImportMdScope};
  pii::mask_request_messages(masker, messages, sources);
  return messages;
}

std::optional<std::uint32_t> effective_max_tokens(std::optional<std::uint32_t> asked,
                                                  bool with_tools) {
  if (!asked) return std::nullopt;
  return std::clamp(*asked, with_tools ? kMinMaxTokensWithTools : kMinMaxTokens, kMaxMaxTokens);
}

namespace {

Status run_stream_rounds(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                         const AiStreamParams& params, const RelayAccess& relay,
                         StoredResumeEdits& edits) {
  const bool with_images = params.images_allowed && !params.images.empty();
  std::string scope;
  if (with_images) {
    scope = kImportPdfScope;
  } else if (params.jobs_scope && !support::trim_unicode_whitespace(*params.jobs_scope).empty()) {
    scope = *params.jobs_scope;
  } else {
    scope = scope_for_scenario(params.scenario);
  }
  emit_ai_stream_event(app.shell, new_ai_stream_event(params.request_id, AiStreamEventKind::started,
                                                      params.started_at_epoch_ms));
  const JsonValue* tools = build_resume_tool_definitions(params.document_id);
  pii::PiiMasker masker = pii::load_pii_masker();
  std::vector<JsonValue> messages = build_stream_messages(params, with_images, masker);
  const std::optional<std::uint32_t> max_tokens =
      effective_max_tokens(params.max_tokens, tools != nullptr);

  StreamText text{.accumulated = {}, .shown = pii::start_pii_stream_restore(masker), .chunks = 0};
  int tool_rounds = 0;
  while (true) {
    const bool forced = tools != nullptr && should_force_replace_tool(messages);
    const entitlement::RelayChatRequest request{
        .scope = scope,
        .messages = messages,
        .model = params.model,
        .max_tokens = max_tokens,
        .tools = tools ? std::optional<JsonValue>(*tools) : std::nullopt,
        .tool_choice = forced ? std::optional<std::string>(kReplaceResumeTextTool) : std::nullopt,
    };
    // Its cancellation points include one before the request goes out, so a cancel during a
    // tool round stops the stream before its next relay call.
    const RoundAnswer answer =
        QV_TRY(read_round(app.shell, registry, params, relay, request, text));
    if (answer.calls.empty()) {
      return complete_stream(app.shell, params, masker, text, answer.round, scope);
    }
    if (!is_tool_end(answer.round)) {
      return failure(with_request_id_suffix(kToolEndMessage, answer.round.request_id));
    }
    if (++tool_rounds > kMaxToolRounds) return failure(tool_round_limit_message());
    messages.push_back(assistant_tool_call_message(answer.text, answer.calls));
    if (!params.document_id) return failure(std::string(kToolsNeedDocumentMessage));
    run_resume_tool_calls(app,
                          {.request_id = params.request_id,
                           .started_at_epoch_ms = params.started_at_epoch_ms,
                           .document_id = *params.document_id},
                          masker, answer.calls, messages, edits);
  }
}

}  // namespace

Status run_relay_chat_stream(platform::AppHandle& app, AiStreamCancelRegistry& registry,
                             const AiStreamParams& params, const RelayAccess& relay) {
  StoredResumeEdits edits;
  Status outcome = run_stream_rounds(app, registry, params, relay, edits);
  // "cancelled-by-user" stays as it is: callers recognise a cancel by that exact text.
  if (!outcome && outcome.error() != kCancelledByUserMessage) {
    return failure(with_stored_edits_note(std::move(outcome.error()), edits));
  }
  return outcome;
}

}  // namespace qv::ai
