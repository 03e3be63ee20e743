#pragma once
// The jobs domain's failures as the user reads them, in one list. The interface words every
// message here in each of its languages, keyed by the text itself, and its tests read this file:
// a message added here without its wording there fails them. "{name}" marks a part filled in
// when the failure happens (fill_message).

#include <string>
#include <string_view>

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
inline constexpr std::string_view kPageBodyFailed = "读取页面正文失败：{cause}";
inline constexpr std::string_view kPageBodyTooLarge = "页面正文超过大小上限";
inline constexpr std::string_view kPageBodyTimedOut = "读取超时";
inline constexpr std::string_view kPageBodyCompressed = "页面正文经过压缩（{coding}），无法读取";
inline constexpr std::string_view kPageBodyUnreadable =
    "页面文字的编码无法识别，读出的是乱码，请直接粘贴公告正文。";
inline constexpr std::string_view kPostingTextChanged = "公告正文已更新，请重新打开岗位后再试。";
inline constexpr std::string_view kPostingGoneOrTextChanged =
    "岗位已删除或公告正文已更新，请重新打开岗位后解析。";
inline constexpr std::string_view kParseChangedBeforeMatch =
    "岗位解析已更新，请刷新岗位后重新匹配。";
inline constexpr std::string_view kParseChangedBeforeRewrite =
    "岗位解析已更新，请刷新岗位后重新改写。";

// The message with its one "{name}" part replaced by `value`.
std::string fill_message(std::string_view message, std::string_view name, std::string_view value);

}  // namespace qv::jobs
