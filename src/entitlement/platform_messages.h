/*
 * Defines compile-time texts, so using one needs no start-up order. Plain texts are used as they
 * stand; one with a brace marker goes through fill_message together with the marker's name, so the
 * name here and the name at the call must agree. In errors the text travels beside a separate
 * code, and callers branch on the code. Since translations are keyed by the text, rewording one
 * changes its key too.
 */
#pragma once
// The platform account's failures and notes as the user reads them, in one list: the relay, the
// device identity, the platform address and its remote configuration. The interface words every
// message here in each of its languages, keyed by the text itself, and its tests read this file:
// a message added here without its wording there fails them. "{name}" marks a part filled in
// when the message is sent (qv::fill_message).

#include <string_view>

#include "support/message_fill.h"

namespace qv::entitlement {

// For a body that broke off after the head, with the reason as the cause; the web proxy sends it
// under bad_response.
inline constexpr std::string_view kResponseUnreadableMessage = "读取响应失败：{cause}";
// For a body that arrived whole but is not JSON or does not fit the expected record.
inline constexpr std::string_view kResponseMalformedMessage = "响应格式不正确：{cause}";
// Last choice of platform_http_error, when the body gives neither detail strings nor any text: an
// empty 502 reads "服务端返回 502".
inline constexpr std::string_view kServerStatusMessage = "服务端返回 {status}";
inline constexpr std::string_view kNetworkRequestFailedMessage = "网络请求失败：{cause}";
// Replaces the text of a network_error in the session stage, before a ticket has been requested.
inline constexpr std::string_view kSessionUnreachableMessage =
    "无法连接平台以验证设备，请检查网络后再试。";
inline constexpr std::string_view kTicketUnreachableMessage =
    "无法取得 AI 请求票据，请检查网络后再试。";
// Goes with ai_connect_error: nothing was connected, so the chat cannot have reached the service
// and a plain retry is suggested.
inline constexpr std::string_view kAiUnreachableMessage =
    "无法连接 AI 服务，请检查网络和系统时间后再试。";
// Goes with ai_submission_unconfirmed: the request may have arrived, so the user is sent to the
// credit record before retrying.
inline constexpr std::string_view kAiSubmissionUnconfirmedMessage =
    "未收到 AI 服务的响应，本次提交状态未确认。请先查看积分明细，再决定是否重试。";
// Takes the place of the reply's own message for nonce_reused; that error keeps its code and
// status.
inline constexpr std::string_view kNonceReusedMessage =
    "AI 服务已接收过这次提交。请先查看积分明细，再决定是否重试。";
// Also covers a ticket that is not a string and a 2xx reply that is not an object.
inline constexpr std::string_view kMissingTicketMessage = "票据响应缺少 ticket 字段";
inline constexpr std::string_view kCreditsNotIntegerMessage =
    "creditsMilli is not a signed 64-bit integer";
inline constexpr std::string_view kUserIdMalformedMessage =
    "userId holds a control character or is too long";
inline constexpr std::string_view kHeaderNameInvalidMessage = "invalid HTTP header name: {name}";
inline constexpr std::string_view kHeaderValueInvalidMessage =
    "invalid HTTP header value for {name}";
inline constexpr std::string_view kUrlUnparsableMessage = "failed to parse URL";
inline constexpr std::string_view kUrlRefusedMessage = "builder error: {cause}: {url}";

inline constexpr std::string_view kControlCharacterInIdMessage = "设备 ID 或账号 ID 含有控制字符";
inline constexpr std::string_view kDeviceRecoveryRequiredMessage =
    "设备身份待恢复。请在设置的「平台账号」中重试核验，或选择已核验的设备。本地编辑仍可使用。";
inline constexpr std::string_view kDeviceRecordUnparsableMessage = "本地设备记录无法解析";
inline constexpr std::string_view kDeviceRecordReadFailedMessage = "读取本地设备记录失败：{cause}";
inline constexpr std::string_view kIdentityUnreadableMessage = "本地设备记录暂不可读";
inline constexpr std::string_view kIdentityMissingMessage = "缺少设备记录";
inline constexpr std::string_view kOriginalDeviceMissingMessage = "缺少可核验的原设备 ID";
inline constexpr std::string_view kCredentialUnavailableMessage = "暂时无法读取该设备的凭据";
inline constexpr std::string_view kDeviceChoiceMessage =
    "发现两台已核验的设备。请在设置的「平台账号」中选择要使用的设备。";
inline constexpr std::string_view kFirstRegistrationUnconfirmedMessage =
    "首次注册尚未确认，请在原平台地址重试";
inline constexpr std::string_view kNoDeviceOrAccountMessage = "平台未返回有效的设备和账号";
inline constexpr std::string_view kOriginalAccountUnavailableMessage = "该设备的原账号不可用";
inline constexpr std::string_view kDeviceMismatchMessage = "平台返回的设备与本地记录不一致";
inline constexpr std::string_view kInstallIdInvalidMessage = "设备安装 ID 无效";
inline constexpr std::string_view kDeviceVaultUnavailableMessage = "暂时无法保存到系统设备凭据库";

inline constexpr std::string_view kInsecurePlatformAddressMessage =
    "平台地址必须使用 https://（仅本机回环地址可用 http://）";
inline constexpr std::string_view kPlatformAddressPartsMessage =
    "平台地址只能包含协议、主机、端口和路径（不能带用户信息、查询、片段或控制字符）";
inline constexpr std::string_view kMalformedPlatformAddressMessage = "平台地址格式不正确";
inline constexpr std::string_view kSwitchedToFallbackMessage =
    "主地址连续失败，已切换到备用地址 {address}";
inline constexpr std::string_view kFellBackToBuiltInMessage =
    "远端地址持续不可用，已回落到内置地址";
// The limit is part of the text, so a changed limit needs a new text here and new wording in the
// interface.
inline constexpr std::string_view kAddressTooLongMessage = "地址长度不能超过 200";
inline constexpr std::string_view kAddressWhiteSpaceMessage = "地址不能包含空白字符";
inline constexpr std::string_view kAddressNeedsSchemeMessage = "地址必须带 https:// 前缀";
inline constexpr std::string_view kAddressMalformedMessage = "地址格式不正确";
inline constexpr std::string_view kAddressWithPathMessage = "地址只能填协议与主机，不能带路径";
inline constexpr std::string_view kAddressNotHttpsMessage = "地址必须是 https";

// The one verdict of this group that means acceptance; the others give the reason a configuration
// or the built-in key was turned down.
inline constexpr std::string_view kConfigVerifiedVerdict = "签名校验通过";
inline constexpr std::string_view kStaleConfigVerdict = "配置版本早于已接受的版本，已忽略";
inline constexpr std::string_view kUnbelievableVersionVerdict = "配置版本不可信，已忽略";
inline constexpr std::string_view kNoConfigKeyVerdict = "客户端未内置配置签名公钥，已忽略远程配置";
inline constexpr std::string_view kUnsignedConfigVerdict = "服务端未签名，已忽略";
inline constexpr std::string_view kConfigKeyMalformedVerdict = "内置公钥格式错误";
inline constexpr std::string_view kConfigKeyLengthVerdict = "内置公钥长度错误";
inline constexpr std::string_view kConfigKeyInvalidVerdict = "内置公钥不合法";
inline constexpr std::string_view kSignatureMalformedVerdict = "签名格式错误";
inline constexpr std::string_view kSignatureLengthVerdict = "签名长度错误";
inline constexpr std::string_view kConfigUncanonicalVerdict = "配置无法规范化";
inline constexpr std::string_view kSignatureMismatchVerdict = "签名校验失败，可能被篡改";

}  // namespace qv::entitlement
