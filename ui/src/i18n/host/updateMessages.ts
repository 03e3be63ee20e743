import type { HostWordings } from '../hostWordings';

// The messages of update/update_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'update endpoint {endpoint} does not use https and insecure transport is not allowed': {
    en: 'The update address {endpoint} does not use HTTPS, and insecure connections are not allowed',
    zh: '更新地址 {endpoint} 没有使用 HTTPS，且不允许不安全的连接',
  },
  'invalid updater endpoint: {cause}': {
    en: 'The update address is invalid: {cause}',
    zh: '更新地址无效：{cause}',
  },
  'failed to access updater runtime: {cause}': {
    en: 'The updater could not be prepared: {cause}',
    zh: '无法准备更新功能：{cause}',
  },
  'no update endpoint is configured': {
    en: 'No update address is configured',
    zh: '没有配置更新地址',
  },
  'the current version {cause}': {
    en: 'The current version {cause}',
    zh: '当前版本号有误：{cause}',
  },
  'update endpoint {endpoint} answered with status {status}': {
    en: 'The update address {endpoint} answered with status {status}',
    zh: '更新地址 {endpoint} 返回了状态码 {status}',
  },
  'update endpoint {endpoint}: {cause}': {
    en: 'Update address {endpoint}: {cause}',
    zh: '更新地址 {endpoint}：{cause}',
  },
  'no update endpoint answered': {
    en: 'No update address answered',
    zh: '没有任何更新地址响应',
  },
  'failed to check for updates: {cause}': {
    en: 'Could not check for updates: {cause}',
    zh: '检查更新失败：{cause}',
  },
  'failed to check for updates': {
    en: 'Could not check for updates',
    zh: '检查更新失败',
  },
  'failed to resolve update check timestamp: the system clock is before the Unix epoch': {
    en: 'Could not record when updates were checked: the system clock is set before 1970',
    zh: '无法记录检查更新的时间：系统时钟早于 1970 年，请校准电脑时间',
  },
  'the update manifest is not valid JSON: {cause}': {
    en: 'The update information is not valid JSON: {cause}',
    zh: '更新信息不是有效的 JSON：{cause}',
  },
  'the update manifest is not a JSON object': {
    en: 'The update information is not a JSON object',
    zh: '更新信息不是 JSON 对象',
  },
  "the update manifest's {key} is not a string": {
    en: 'The update information’s {key} is not text',
    zh: '更新信息中的 {key} 不是文本',
  },
  "the update manifest's {key} is not an object": {
    en: 'The update information’s {key} is not an object',
    zh: '更新信息中的 {key} 不是 JSON 对象',
  },
  'the update manifest has no {key} text at its top level': {
    en: 'The update information has no {key} text',
    zh: '更新信息缺少 {key} 文本',
  },
  'the update manifest has no {key} text for {platform}': {
    en: 'The update information has no {key} text for {platform}',
    zh: '更新信息中 {platform} 的部分缺少 {key} 文本',
  },
  "the update manifest's version {cause}": {
    en: 'The version in the update information is invalid: {cause}',
    zh: '更新信息中的版本号有误：{cause}',
  },
  "the update manifest's pub_date {cause}": {
    en: 'The release date in the update information is invalid: {cause}',
    zh: '更新信息中的发布时间有误：{cause}',
  },
  'the update manifest offers no package for {platform}': {
    en: 'This update offers no package for {platform}',
    zh: '这次更新没有提供适用于 {platform} 的更新包',
  },
  'the update package address {url} is invalid: {cause}': {
    en: 'The update package address {url} is invalid: {cause}',
    zh: '更新包地址 {url} 无效：{cause}',
  },
  "'{version}' is not a semantic version": {
    en: '“{version}” is not a valid version number',
    zh: '“{version}”不是有效的版本号',
  },
  "'{date}' is not an RFC 3339 date and time": {
    en: '“{date}” is not a valid date and time',
    zh: '“{date}”不是有效的日期时间',
  },
  'no update is available for this device': {
    en: 'No update is available for this device',
    zh: '这台设备暂时没有可用的更新',
  },
  'failed to create a folder for the update package: {cause}': {
    en: 'Could not create a folder for the update package: {cause}',
    zh: '无法为更新包创建文件夹：{cause}',
  },
  'failed to create {path}: {cause}': {
    en: 'Could not create {path}: {cause}',
    zh: '无法创建 {path}：{cause}',
  },
  'failed to write the update package: {cause}': {
    en: 'Could not write the update package: {cause}',
    zh: '写入更新包失败：{cause}',
  },
  'failed to keep the update package: {cause}': {
    en: 'Could not keep the downloaded update package: {cause}',
    zh: '无法保存下载的更新包：{cause}',
  },
  'the update package is larger than the {limit} bytes an update may take': {
    en: 'The update package is larger than the {limit} bytes an update may take',
    zh: '更新包超过了允许的大小（{limit} 字节）',
  },
  'Download request failed with status: {status}': {
    en: 'The download failed with status {status}',
    zh: '下载更新失败，状态码：{status}',
  },
  'the update public key is not valid base64': {
    en: 'The update public key is not valid base64',
    zh: '更新公钥不是有效的 Base64 编码',
  },
  'the package signature is not valid base64': {
    en: 'The update package signature is not valid base64',
    zh: '更新包签名不是有效的 Base64 编码',
  },
  'failed to install update: {cause}': {
    en: 'Could not install the update: {cause}',
    zh: '安装更新失败：{cause}',
  },
};
