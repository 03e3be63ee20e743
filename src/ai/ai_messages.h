#pragma once
// The AI domain's failures and notes as the user reads them, in one list. The interface words
// every message here in each of its languages, keyed by the text itself, and its tests read this
// file: a message added here without its wording there fails them. "{name}" marks a part filled
// in when the message is sent (qv::fill_message).

#include <string_view>

// The failures of any file (open, read, write, remove a path) are the file list's.
#include "support/file_messages.h"
#include "support/message_fill.h"

namespace qv::ai {

inline constexpr std::string_view kRelayUnavailableMessage = "模型服务暂时不可用";
inline constexpr std::string_view kRelayNetworkBrokenMessage =
    "模型网络连接中断，请检查网络后重试。";
inline constexpr std::string_view kRelayEndedEarlyMessage =
    "模型未正常结束响应，请重试或切换模型。";
inline constexpr std::string_view kJobsParseBrokenMessage =
    "AI 服务的响应中断，本次公告解析未完成。请先查看积分明细，再决定是否重试。";
inline constexpr std::string_view kRelayLengthLimitMessage =
    "模型输出达到长度上限，请缩短输入或切换模型。";
inline constexpr std::string_view kRelayRefusedMessage = "模型未能完成请求，请调整输入或切换模型。";
inline constexpr std::string_view kRelayNoTextMessage = "模型未返回正文，请重试或切换模型。";
inline constexpr std::string_view kToolEndMessage = "模型工具调用未正常结束，请重试或切换模型。";
inline constexpr std::string_view kProviderErrorMessage = "模型服务返回错误，请稍后重试。";
inline constexpr std::string_view kGeminiUnreachableMessage = "Gemini 连接失败，请检查网络后重试。";
inline constexpr std::string_view kGeminiRefusedMessage =
    "Gemini 服务返回 HTTP {status}，请检查模型设置或稍后重试。";
// The sections a reply's tool calls changed, named after the reply; the names are joined by "、".
// It comes before the request number it may wrap, so the interface takes it off first.
inline constexpr std::string_view kStoredEditsNoteMessage = "{message}（简历已修改：{sections}）";
inline constexpr std::string_view kWithRequestIdMessage = "{message}（请求编号：{id}）";
inline constexpr std::string_view kResumeFieldsLabel = "简历基本信息";

// The failures of the model providers, the resume import and the resume-editing tools, in the
// words the host has always sent them in; the interface words them in its language.
inline constexpr std::string_view kPromptRequiredMessage = "prompt is required for native streaming";
// Callers tell a cancel by this exact text.
inline constexpr std::string_view kCancelledByUserMessage = "cancelled-by-user";
inline constexpr std::string_view kConnectionFailedMessage = "connection failed: {cause}";
inline constexpr std::string_view kNoJsonObjectMessage = "response did not contain a JSON object";
inline constexpr std::string_view kNoClosingJsonObjectMessage =
    "response did not contain a closing JSON object";
inline constexpr std::string_view kCompletionJsonUnreadableMessage =
    "failed to parse JSON object from completion text: {cause}";
inline constexpr std::string_view kJsonUnreadableMessage = "Failed to parse JSON: {cause}";
inline constexpr std::string_view kResumeTooShortMessage = "Content is too short to be a valid resume";
inline constexpr std::string_view kModelListFailedMessage = "failed to fetch {family} models: {cause}";
inline constexpr std::string_view kModelListRefusedMessage =
    "failed to fetch {family} models: provider '{provider}' returned {status}";
inline constexpr std::string_view kModelListUnreadableMessage =
    "failed to parse {family} models response: {cause}";
inline constexpr std::string_view kKeyNeedsHttpsMessage =
    "refusing to send the API key to {address}: an https:// address is needed (http:// only to this machine's loopback)";
inline constexpr std::string_view kAnthropicCallFailedMessage = "failed to call Anthropic {address}: {cause}";
inline constexpr std::string_view kAnthropicRefusedMessage = "Anthropic returned {status}: {body}";
inline constexpr std::string_view kAnthropicAnswerUnreadableMessage =
    "failed to parse Anthropic JSON response: {cause}";
inline constexpr std::string_view kGeminiAnswerUnreadableMessage =
    "failed to parse Gemini JSON response: {cause}";
inline constexpr std::string_view kProviderCallFailedMessage = "failed to call {address}: {cause}";
inline constexpr std::string_view kProviderRefusedMessage = "provider returned {status}: {body}";
inline constexpr std::string_view kExaRefusedMessage = "Exa returned {status}: {body}";
inline constexpr std::string_view kProviderAnswerUnreadableMessage =
    "failed to parse provider JSON response: {cause}";
inline constexpr std::string_view kUpstreamErrorBodyUnreadableMessage = "failed to read upstream error body";
inline constexpr std::string_view kErrorBodyUnreadableMessage = "failed to read error body";
inline constexpr std::string_view kProviderNotForJobsMessage =
    "provider '{provider}' is not supported for job engine.";
inline constexpr std::string_view kProviderUnknownMessage =
    "provider '{provider}' is not part of the desktop runtime contract";
inline constexpr std::string_view kStoredKeyElsewhereMessage =
    "the stored API key of provider '{provider}' is sent only to its configured address; give an API key of your own to use another base address";
inline constexpr std::string_view kNoApiKeyMessage =
    "No API key is configured for provider '{provider}'. Save `{key}` first.";
inline constexpr std::string_view kUnsupportedProviderMessage = "unsupported provider '{provider}'";
inline constexpr std::string_view kTestKeyMissingMessage = "No API key configured for provider '{provider}'.";
inline constexpr std::string_view kExaKeyMissingMessage = "No API key configured for Exa.";
inline constexpr std::string_view kAnswerStructureInvalidMessage = "Invalid AI response structure";
inline constexpr std::string_view kAiRequestFailedMessage = "AI request failed: {cause}";
inline constexpr std::string_view kAiRefusedMessage = "AI returned {status}: {body}";
inline constexpr std::string_view kAiAnswerUnreadableMessage = "Failed to parse AI response: {cause}";
inline constexpr std::string_view kPdfNotFoundMessage = "PDF file not found: {path}";
inline constexpr std::string_view kPdfReadFailedMessage = "Failed to read PDF file: {cause}";
inline constexpr std::string_view kPdfNotRegularMessage = "it is not a regular file";
inline constexpr std::string_view kPdfTooLittleTextMessage =
    "PDF contains too little text to be a valid resume. It may be a scanned document.";
inline constexpr std::string_view kToolsNeedDocumentMessage =
    "resume-editing tools require a documentId in the desktop runtime";
inline constexpr std::string_view kToolRoundLimitMessage =
    "resume tool execution exceeded the desktop safety limit of {rounds} rounds";
inline constexpr std::string_view kToolCallNoNameMessage = "tool call was missing a function name";
inline constexpr std::string_view kToolArgumentsUnreadableMessage =
    "failed to parse tool arguments for {tool}: {cause}";
inline constexpr std::string_view kToolArgumentsNotTextMessage = "the arguments are not valid UTF-8 text";
inline constexpr std::string_view kToolArgumentsInvalidMessage = "invalid arguments for {tool}: {cause}";
inline constexpr std::string_view kReplaceNeedsPatchMessage = "replaceResumeText requires at least one patch";
inline constexpr std::string_view kReplaceFoundNothingMessage =
    "replaceResumeText did not find any originalText to replace";
inline constexpr std::string_view kReplaceDocumentGoneMessage =
    "document not found for text replacement: {document}";
inline constexpr std::string_view kSectionContentNotObjectMessage =
    "updateSection.content must be a JSON object";
inline constexpr std::string_view kSectionNotFoundMessage = "section not found: {section}";
inline constexpr std::string_view kToolDocumentGoneMessage = "document not found for tool execution: {document}";
inline constexpr std::string_view kSectionGoneAfterSaveMessage =
    "updated section not found after save: {section}";
inline constexpr std::string_view kMetadataNeedsFieldMessage =
    "updateResumeMetadata requires at least one field to update";
inline constexpr std::string_view kUnknownResumeToolMessage = "unsupported desktop resume tool: {tool}";

}  // namespace qv::ai
