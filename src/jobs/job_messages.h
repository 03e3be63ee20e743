/*
 * Defines message texts as compile-time constants, some complete and some templates with a named
 * gap. The job commands return a complete one directly as the failure, and pass a template through
 * fill_message together with the gap's name and the underlying error. That name is a plain string
 * at the call site, so renaming a gap here means changing each caller that fills it.
 */
#pragma once
// The jobs domain's failures as the user reads them, in one list. The interface words every
// message here in each of its languages, keyed by the text itself, and its tests read this file:
// a message added here without its wording there fails them. "{name}" marks a part filled in
// when the failure happens (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::jobs {

inline constexpr std::string_view kPageTooSlow =
    "这个页面响应太慢，请稍后重试，或直接粘贴公告正文。";
inline constexpr std::string_view kPageUnreachable =
    "打不开这个页面（网络不可达或站点拒绝），请直接粘贴公告正文。";
inline constexpr std::string_view kPageBadRedirect = "页面跳转到了无效地址，请直接粘贴公告正文。";
inline constexpr std::string_view kPageTooManyRedirects = "页面跳转次数过多，请直接粘贴公告正文。";
inline constexpr std::string_view kMalformedPageUrl = "链接格式不正确，请粘贴完整的 http(s) 地址。";
inline constexpr std::string_view kPageUrlWithLogin = "请使用不含登录信息的公开 HTTP(S) 公告链接。";
inline constexpr std::string_view kNotPublicPage = "该地址不是公开网页，请直接粘贴公告正文。";
// The gap takes the lower-level error text, so the user sees both what was attempted and why it
// failed.
inline constexpr std::string_view kPageBodyFailed = "读取页面正文失败：{cause}";
inline constexpr std::string_view kPageBodyTooLarge = "页面正文超过大小上限";
inline constexpr std::string_view kPageBodyTimedOut = "读取超时";
// Names its gap "coding" instead of "cause", so the caller has to fill it under that name.
inline constexpr std::string_view kPageBodyCompressed = "页面正文经过压缩（{coding}），无法读取";
inline constexpr std::string_view kPageBodyUnreadable =
    "页面文字的编码无法识别，读出的是乱码，请直接粘贴公告正文。";
// Returned by jobs_save_raw_text when the stored text is no longer the one the caller expected to
// replace.
inline constexpr std::string_view kPostingTextChanged = "公告正文已更新，请重新打开岗位后再试。";
// One message for two situations, because the single UPDATE in jobs_save_parsed changes no row in
// either case and cannot tell them apart.
inline constexpr std::string_view kPostingGoneOrTextChanged =
    "岗位已删除或公告正文已更新，请重新打开岗位后解析。";
// This message and the next report the same refused guard; they differ only in the step the user
// is asked to repeat.
inline constexpr std::string_view kParseChangedBeforeMatch =
    "岗位解析已更新，请刷新岗位后重新匹配。";
inline constexpr std::string_view kParseChangedBeforeRewrite =
    "岗位解析已更新，请刷新岗位后重新改写。";

// Answers a text with fewer than eight visible characters, before the store is locked or read.
inline constexpr std::string_view kPostingTextTooShort = "公告正文太短，请粘贴岗位职责和任职要求。";
inline constexpr std::string_view kPostingGone = "岗位不存在或已被删除。";
inline constexpr std::string_view kSavePostingTextFailed = "保存公告正文失败：{cause}";
inline constexpr std::string_view kSaveParseFailed = "保存解析结果失败：{cause}";
inline constexpr std::string_view kSavePostingFailed = "保存岗位失败：{cause}";
inline constexpr std::string_view kReadLibraryFailed = "读取岗位库失败：{cause}";
inline constexpr std::string_view kCountLibraryFailed = "统计岗位库失败：{cause}";
inline constexpr std::string_view kReadPostingFailed = "读取岗位失败：{cause}";
// Shared by the single and the batch delete.
inline constexpr std::string_view kDeletePostingFailed = "删除岗位失败：{cause}";
inline constexpr std::string_view kSaveMatchFailed = "保存匹配记录失败：{cause}";
inline constexpr std::string_view kSaveRewriteFailed = "保存改写结果失败：{cause}";
inline constexpr std::string_view kReadMatchesFailed = "读取匹配记录失败：{cause}";

inline constexpr std::string_view kNcssSiteNotConfigured =
    "国家大学生就业服务平台的地址尚未配置，暂时不能搜索官方岗位。";
inline constexpr std::string_view kMalformedLinkBecause = "链接格式不正确：{cause}";
inline constexpr std::string_view kNotNcssJobApi = "只支持国家大学生就业服务平台的公开职位接口。";
inline constexpr std::string_view kNcssUnavailable = "国家大学生就业服务平台暂时不可用：{cause}";
inline constexpr std::string_view kNcssResponseFailed = "读取官方接口响应失败：{cause}";
inline constexpr std::string_view kNcssResponseTooLarge = "响应正文超过大小上限";

// The gap here is "status", for the HTTP status code.
inline constexpr std::string_view kWebSearchStatus = "平台网页搜索返回 HTTP {status}。";
inline constexpr std::string_view kWebSearchNotOpen = "平台网页搜索暂未开放。";
inline constexpr std::string_view kWebSearchTimedOut = "网络发现请求超时。";
inline constexpr std::string_view kWebSearchNoCredits = "积分不足，请充值后再试。";
inline constexpr std::string_view kWebSearchTooOften = "搜索太频繁，请稍后再试。";
inline constexpr std::string_view kWebSearchTooLarge = "返回内容过大。";
inline constexpr std::string_view kWebSearchUnauthorized = "平台账号未激活或票据失效。";
inline constexpr std::string_view kWebSearchFailed = "网络发现请求失败。";

}  // namespace qv::jobs
