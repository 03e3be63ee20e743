import type { HostWordings } from '../hostWordings';

// The messages of entitlement/platform_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '读取响应失败：{cause}': {
    en: 'Could not read the response: {cause}',
    zh: '读取响应失败：{cause}',
  },
  '响应格式不正确：{cause}': {
    en: 'The response is malformed: {cause}',
    zh: '响应格式不正确：{cause}',
  },
  '服务端返回 {status}': {
    en: 'The server returned {status}',
    zh: '服务端返回 {status}',
  },
  '网络请求失败：{cause}': {
    en: 'The network request failed: {cause}',
    zh: '网络请求失败：{cause}',
  },
  '无法连接平台以验证设备，请检查网络后再试。': {
    en: 'Could not reach the platform to verify this device. Check the network and try again.',
    zh: '无法连接平台以验证设备，请检查网络后再试。',
  },
  '无法取得 AI 请求票据，请检查网络后再试。': {
    en: 'Could not get a ticket for the AI request. Check the network and try again.',
    zh: '无法取得 AI 请求票据，请检查网络后再试。',
  },
  '无法连接 AI 服务，请检查网络和系统时间后再试。': {
    en: 'Could not connect to the AI service. Check the network and the system clock, then try again.',
    zh: '无法连接 AI 服务，请检查网络和系统时间后再试。',
  },
  '未收到 AI 服务的响应，本次提交状态未确认。请先查看积分明细，再决定是否重试。': {
    en: 'No answer came from the AI service, so it is not known whether this request went through. Check the credit details before you decide whether to try again.',
    zh: '未收到 AI 服务的响应，本次提交状态未确认。请先查看积分明细，再决定是否重试。',
  },
  'AI 服务已接收过这次提交。请先查看积分明细，再决定是否重试。': {
    en: 'The AI service has already received this request. Check the credit details before you decide whether to try again.',
    zh: 'AI 服务已接收过这次提交。请先查看积分明细，再决定是否重试。',
  },
  '票据响应缺少 ticket 字段': {
    en: 'The ticket response has no ticket field',
    zh: '票据响应缺少 ticket 字段',
  },
  'creditsMilli is not a signed 64-bit integer': {
    en: 'creditsMilli is not a signed 64-bit integer',
    zh: '积分字段 creditsMilli 不是有效的整数',
  },
  'userId holds a control character or is too long': {
    en: 'userId holds a control character or is too long',
    zh: '账号 ID（userId）含有控制字符或过长',
  },
  'invalid HTTP header name: {name}': {
    en: 'Invalid HTTP header name: {name}',
    zh: '请求头名称无效：{name}',
  },
  'invalid HTTP header value for {name}': {
    en: 'Invalid value of the HTTP header {name}',
    zh: '请求头 {name} 的值无效',
  },
  'failed to parse URL': {
    en: 'Could not parse the request address',
    zh: '无法解析请求地址',
  },
  'builder error: {cause}: {url}': {
    en: 'The request address is not valid ({cause}): {url}',
    zh: '请求地址无效（{cause}）：{url}',
  },
  '设备 ID 或账号 ID 含有控制字符': {
    en: 'The device ID or account ID holds a control character',
    zh: '设备 ID 或账号 ID 含有控制字符',
  },
  '设备身份待恢复。请在设置的「平台账号」中重试核验，或选择已核验的设备。本地编辑仍可使用。': {
    en: 'The device identity needs recovering. Retry the check under "Platform account" in the settings, or choose a verified device. Local editing still works.',
    zh: '设备身份待恢复。请在设置的「平台账号」中重试核验，或选择已核验的设备。本地编辑仍可使用。',
  },
  '本地设备记录无法解析': {
    en: 'The local device record cannot be parsed',
    zh: '本地设备记录无法解析',
  },
  '读取本地设备记录失败：{cause}': {
    en: 'Could not read the local device record: {cause}',
    zh: '读取本地设备记录失败：{cause}',
  },
  '本地设备记录暂不可读': {
    en: 'The local device record cannot be read for now',
    zh: '本地设备记录暂不可读',
  },
  '缺少设备记录': {
    en: 'The device record is missing',
    zh: '缺少设备记录',
  },
  '缺少可核验的原设备 ID': {
    en: 'There is no original device ID to verify',
    zh: '缺少可核验的原设备 ID',
  },
  '暂时无法读取该设备的凭据': {
    en: 'This device\'s credential cannot be read for now',
    zh: '暂时无法读取该设备的凭据',
  },
  '发现两台已核验的设备。请在设置的「平台账号」中选择要使用的设备。': {
    en: 'Two verified devices were found. Choose the device to use under "Platform account" in the settings.',
    zh: '发现两台已核验的设备。请在设置的「平台账号」中选择要使用的设备。',
  },
  '首次注册尚未确认，请在原平台地址重试': {
    en: 'The first registration is not confirmed yet. Try again at the original platform address',
    zh: '首次注册尚未确认，请在原平台地址重试',
  },
  '平台未返回有效的设备和账号': {
    en: 'The platform returned no valid device and account',
    zh: '平台未返回有效的设备和账号',
  },
  '该设备的原账号不可用': {
    en: 'This device\'s original account is not available',
    zh: '该设备的原账号不可用',
  },
  '平台返回的设备与本地记录不一致': {
    en: 'The device the platform returned does not match the local record',
    zh: '平台返回的设备与本地记录不一致',
  },
  '设备安装 ID 无效': {
    en: 'The device installation ID is not valid',
    zh: '设备安装 ID 无效',
  },
  '暂时无法保存到系统设备凭据库': {
    en: 'Cannot save to the system\'s device credential store for now',
    zh: '暂时无法保存到系统设备凭据库',
  },
  '平台地址必须使用 https://（仅本机回环地址可用 http://）': {
    en: 'The platform address must use https:// (only a loopback address may use http://)',
    zh: '平台地址必须使用 https://（仅本机回环地址可用 http://）',
  },
  '平台地址只能包含协议、主机、端口和路径（不能带用户信息、查询、片段或控制字符）': {
    en: 'The platform address may hold only the scheme, host, port and path (no user details, query, fragment or control characters)',
    zh: '平台地址只能包含协议、主机、端口和路径（不能带用户信息、查询、片段或控制字符）',
  },
  '平台地址格式不正确': {
    en: 'The platform address is not well formed',
    zh: '平台地址格式不正确',
  },
  '主地址连续失败，已切换到备用地址 {address}': {
    en: 'The main address failed repeatedly; switched to the fallback address {address}',
    zh: '主地址连续失败，已切换到备用地址 {address}',
  },
  '远端地址持续不可用，已回落到内置地址': {
    en: 'The remote address stays unavailable; fell back to the built-in address',
    zh: '远端地址持续不可用，已回落到内置地址',
  },
  '地址长度不能超过 200': {
    en: 'The address may not be longer than 200',
    zh: '地址长度不能超过 200',
  },
  '地址不能包含空白字符': {
    en: 'The address may not hold white space',
    zh: '地址不能包含空白字符',
  },
  '地址必须带 https:// 前缀': {
    en: 'The address must start with https://',
    zh: '地址必须带 https:// 前缀',
  },
  '地址格式不正确': {
    en: 'The address is not well formed',
    zh: '地址格式不正确',
  },
  '地址只能填协议与主机，不能带路径': {
    en: 'The address may hold only the scheme and host, no path',
    zh: '地址只能填协议与主机，不能带路径',
  },
  '地址必须是 https': {
    en: 'The address must be https',
    zh: '地址必须是 https',
  },
  '签名校验通过': {
    en: 'Signature verified',
    zh: '签名校验通过',
  },
  '配置版本早于已接受的版本，已忽略': {
    en: 'The configuration version is older than the accepted one; ignored',
    zh: '配置版本早于已接受的版本，已忽略',
  },
  '配置版本不可信，已忽略': {
    en: 'The configuration version is not believable; ignored',
    zh: '配置版本不可信，已忽略',
  },
  '客户端未内置配置签名公钥，已忽略远程配置': {
    en: 'This build holds no configuration signing key; the remote configuration is ignored',
    zh: '客户端未内置配置签名公钥，已忽略远程配置',
  },
  '服务端未签名，已忽略': {
    en: 'The server did not sign it; ignored',
    zh: '服务端未签名，已忽略',
  },
  '内置公钥格式错误': {
    en: 'The built-in public key is malformed',
    zh: '内置公钥格式错误',
  },
  '内置公钥长度错误': {
    en: 'The built-in public key has the wrong length',
    zh: '内置公钥长度错误',
  },
  '内置公钥不合法': {
    en: 'The built-in public key is not valid',
    zh: '内置公钥不合法',
  },
  '签名格式错误': {
    en: 'The signature is malformed',
    zh: '签名格式错误',
  },
  '签名长度错误': {
    en: 'The signature has the wrong length',
    zh: '签名长度错误',
  },
  '配置无法规范化': {
    en: 'The configuration cannot be put in canonical form',
    zh: '配置无法规范化',
  },
  '签名校验失败，可能被篡改': {
    en: 'The signature does not verify; the configuration may have been tampered with',
    zh: '签名校验失败，可能被篡改',
  },
};
