#pragma once
// The AI domain's failures and notes as the user reads them, in one list. The interface words
// every message here in each of its languages, keyed by the text itself, and its tests read this
// file: a message added here without its wording there fails them. "{name}" marks a part filled
// in when the message is sent (qv::fill_message).

#include <string_view>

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

}  // namespace qv::ai
