import type { HostWordings } from '../hostWordings';

// The messages of sync/sync_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'WebDAV server URL is required': {
    en: 'WebDAV server URL is required',
    zh: '请填写 WebDAV 服务器地址',
  },
  'WebDAV server URL must not hold a password: enter the user name and the password in their own fields': {
    en: 'WebDAV server URL must not hold a password: enter the user name and the password in their own fields',
    zh: 'WebDAV 服务器地址里不能包含密码：请把用户名和密码分别填在各自的输入框里',
  },
  'WebDAV remote folder must not contain "." or ".." segments: it must stay below the server address': {
    en: 'WebDAV remote folder must not contain "." or ".." segments: it must stay below the server address',
    zh: 'WebDAV 远程文件夹不能包含 "." 或 ".." 这样的路径段：它必须位于服务器地址之下',
  },
  'WebDAV password is not configured': {
    en: 'WebDAV password is not configured',
    zh: '尚未设置 WebDAV 密码',
  },
  'WebDAV server URL is not configured': {
    en: 'WebDAV server URL is not configured',
    zh: '尚未设置 WebDAV 服务器地址',
  },
  'the answer to {method} {url} is larger than {limit} bytes': {
    en: 'the answer to {method} {url} is larger than {limit} bytes',
    zh: '{method} {url} 的响应超过了 {limit} 字节的上限',
  },
  'failed to probe WebDAV collection: {cause}': {
    en: 'failed to probe WebDAV collection: {cause}',
    zh: '检查 WebDAV 文件夹失败：{cause}',
  },
  'probe WebDAV collection failed with HTTP {status}': {
    en: 'probe WebDAV collection failed with HTTP {status}',
    zh: '检查 WebDAV 文件夹失败，服务器返回 HTTP {status}',
  },
  'failed to create WebDAV collection: {cause}': {
    en: 'failed to create WebDAV collection: {cause}',
    zh: '创建 WebDAV 文件夹失败：{cause}',
  },
  'failed to verify WebDAV collection: {cause}': {
    en: 'failed to verify WebDAV collection: {cause}',
    zh: '确认 WebDAV 文件夹失败：{cause}',
  },
  'failed to create WebDAV collection \'{folder}\' — ensure the folder exists on the server and you have write permission (HTTP {status})': {
    en: 'failed to create WebDAV collection \'{folder}\' — ensure the folder exists on the server and you have write permission (HTTP {status})',
    zh: '无法创建 WebDAV 文件夹“{folder}”：请确认服务器上已有这个文件夹，并且你有写入权限（HTTP {status}）',
  },
  'no WebDAV folder at {url}: the server does not accept WebDAV requests (HTTP {status})': {
    en: 'no WebDAV folder at {url}: the server does not accept WebDAV requests (HTTP {status})',
    zh: '{url} 没有 WebDAV 文件夹：服务器不接受 WebDAV 请求（HTTP {status}）',
  },
  'the WebDAV server at {url} refused the folder probe\'s XML request (HTTP {status})': {
    en: 'the WebDAV server at {url} refused the folder probe\'s XML request (HTTP {status})',
    zh: '{url} 的 WebDAV 服务器拒绝了检查文件夹所用的 XML 请求（HTTP {status}）',
  },
  'failed to list WebDAV collection: {cause}': {
    en: 'failed to list WebDAV collection: {cause}',
    zh: '读取 WebDAV 文件夹列表失败：{cause}',
  },
  'list WebDAV collection failed with HTTP {status}': {
    en: 'list WebDAV collection failed with HTTP {status}',
    zh: '读取 WebDAV 文件夹列表失败，服务器返回 HTTP {status}',
  },
  'failed to upload WebDAV snapshot: {cause}': {
    en: 'failed to upload WebDAV snapshot: {cause}',
    zh: '上传 WebDAV 快照失败：{cause}',
  },
  'upload WebDAV snapshot failed with HTTP {status}': {
    en: 'upload WebDAV snapshot failed with HTTP {status}',
    zh: '上传 WebDAV 快照失败，服务器返回 HTTP {status}',
  },
  'failed to delete WebDAV file: {cause}': {
    en: 'failed to delete WebDAV file: {cause}',
    zh: '删除 WebDAV 文件失败：{cause}',
  },
  'delete WebDAV file failed with HTTP {status}': {
    en: 'delete WebDAV file failed with HTTP {status}',
    zh: '删除 WebDAV 文件失败，服务器返回 HTTP {status}',
  },
  'WebDAV server refused the credentials or access for {url} (HTTP {status})': {
    en: 'WebDAV server refused the credentials or access for {url} (HTTP {status})',
    zh: 'WebDAV 服务器拒绝了 {url} 的账号或访问权限（HTTP {status}）',
  },
  'failed to write WebDAV test file: {cause}': {
    en: 'failed to write WebDAV test file: {cause}',
    zh: '写入 WebDAV 测试文件失败：{cause}',
  },
  'write WebDAV test file failed with HTTP {status}': {
    en: 'write WebDAV test file failed with HTTP {status}',
    zh: '写入 WebDAV 测试文件失败，服务器返回 HTTP {status}',
  },
  'failed to delete WebDAV test file: {cause}': {
    en: 'failed to delete WebDAV test file: {cause}',
    zh: '删除 WebDAV 测试文件失败：{cause}',
  },
  'failed to delete WebDAV test file: HTTP {status}': {
    en: 'failed to delete WebDAV test file: HTTP {status}',
    zh: '删除 WebDAV 测试文件失败：HTTP {status}',
  },
  'failed to draw random bytes for the secret payload': {
    en: 'failed to draw random bytes for the secret payload',
    zh: '无法为加密的密钥数据生成随机数',
  },
  'failed to derive snapshot key: {cause}': {
    en: 'failed to derive snapshot key: {cause}',
    zh: '生成快照密钥失败：{cause}',
  },
  'failed to encrypt secret payload': {
    en: 'failed to encrypt secret payload',
    zh: '加密密钥数据失败',
  },
  'unsupported snapshot secret encryption metadata': {
    en: 'unsupported snapshot secret encryption metadata',
    zh: '快照里密钥数据的加密方式不受支持',
  },
  'failed to decode snapshot salt: {cause}': {
    en: 'failed to decode snapshot salt: {cause}',
    zh: '解码快照的盐值失败：{cause}',
  },
  'failed to decode snapshot nonce: {cause}': {
    en: 'failed to decode snapshot nonce: {cause}',
    zh: '解码快照的随机数失败：{cause}',
  },
  'snapshot nonce has invalid length': {
    en: 'snapshot nonce has invalid length',
    zh: '快照的随机数长度无效',
  },
  'failed to decode snapshot ciphertext: {cause}': {
    en: 'failed to decode snapshot ciphertext: {cause}',
    zh: '解码快照的密文失败：{cause}',
  },
  'backup password is incorrect or the secret payload is corrupted': {
    en: 'backup password is incorrect or the secret payload is corrupted',
    zh: '备份密码不正确，或密钥数据已损坏',
  },
  'failed to parse decrypted secret payload: {cause}': {
    en: 'failed to parse decrypted secret payload: {cause}',
    zh: '解析解密后的密钥数据失败：{cause}',
  },
  'invalid base64 text of {length} characters': {
    en: 'invalid base64 text of {length} characters',
    zh: '长度为 {length} 个字符的 base64 文本无效',
  },
  'failed to open the snapshot\'s database copy: {cause}': {
    en: 'failed to open the snapshot\'s database copy: {cause}',
    zh: '打开快照的数据库副本失败：{cause}',
  },
  'failed to read the snapshot\'s database copy: {cause}': {
    en: 'failed to read the snapshot\'s database copy: {cause}',
    zh: '读取快照的数据库副本失败：{cause}',
  },
  'failed to hash the snapshot\'s database copy': {
    en: 'failed to hash the snapshot\'s database copy',
    zh: '计算快照数据库副本的校验值失败',
  },
  'the snapshot\'s database copy ended early': {
    en: 'the snapshot\'s database copy ended early',
    zh: '快照的数据库副本提前结束了',
  },
  'failed to write the snapshot: no place for the database': {
    en: 'failed to write the snapshot: no place for the database',
    zh: '写入快照失败：找不到放数据库的位置',
  },
  'failed to write the snapshot: its sealed part changed length': {
    en: 'failed to write the snapshot: its sealed part changed length',
    zh: '写入快照失败：加密部分的长度变了',
  },
  'WebDAV snapshot is larger than {limit} bytes, the most a restore accepts': {
    en: 'WebDAV snapshot is larger than {limit} bytes, the most a restore accepts',
    zh: 'WebDAV 快照超过 {limit} 字节，超出了恢复能接受的上限',
  },
  'failed to download WebDAV snapshot: {cause}': {
    en: 'failed to download WebDAV snapshot: {cause}',
    zh: '下载 WebDAV 快照失败：{cause}',
  },
  'download WebDAV snapshot failed with HTTP {status}': {
    en: 'download WebDAV snapshot failed with HTTP {status}',
    zh: '下载 WebDAV 快照失败，服务器返回 HTTP {status}',
  },
  'failed to read WebDAV snapshot body: {cause}': {
    en: 'failed to read WebDAV snapshot body: {cause}',
    zh: '读取 WebDAV 快照内容失败：{cause}',
  },
  'the snapshot\'s content besides the database is larger than {limit} bytes, the most a restore accepts': {
    en: 'the snapshot\'s content besides the database is larger than {limit} bytes, the most a restore accepts',
    zh: '快照里数据库以外的内容超过 {limit} 字节，超出了恢复能接受的上限',
  },
  'the database\'s SHA-256 could not be taken': {
    en: 'the database\'s SHA-256 could not be taken',
    zh: '无法计算数据库的 SHA-256 校验值',
  },
  'failed to parse WebDAV snapshot: {cause}': {
    en: 'failed to parse WebDAV snapshot: {cause}',
    zh: '解析 WebDAV 快照失败：{cause}',
  },
  'unsupported WebDAV snapshot schema version {version}': {
    en: 'unsupported WebDAV snapshot schema version {version}',
    zh: '不支持的 WebDAV 快照格式版本 {version}',
  },
  'snapshot is not authenticated: its sealed secrets carry no database or settings digest': {
    en: 'snapshot is not authenticated: its sealed secrets carry no database or settings digest',
    zh: '快照未经认证：其中加密的密钥数据没有数据库或设置的校验值',
  },
  'snapshot database payload is not compatible with this app': {
    en: 'snapshot database payload is not compatible with this app',
    zh: '快照里的数据库与当前应用不兼容',
  },
  'failed to decode snapshot database: {cause}': {
    en: 'failed to decode snapshot database: {cause}',
    zh: '解码快照数据库失败：{cause}',
  },
  'snapshot database does not match its sealed digest': {
    en: 'snapshot database does not match its sealed digest',
    zh: '快照数据库与加密保存的校验值不一致',
  },
  'snapshot settings do not match their sealed digest': {
    en: 'snapshot settings do not match their sealed digest',
    zh: '快照设置与加密保存的校验值不一致',
  },
  'snapshot database cannot be opened: {cause}': {
    en: 'snapshot database cannot be opened: {cause}',
    zh: '无法打开快照数据库：{cause}',
  },
  'snapshot database failed its integrity check: {cause}': {
    en: 'snapshot database failed its integrity check: {cause}',
    zh: '快照数据库没有通过完整性检查：{cause}',
  },
  '{latest}; no older snapshot could stand in for it: {cause}': {
    en: '{latest}; no older snapshot could stand in for it: {cause}',
    zh: '{latest}；也没有能替代它的较早快照：{cause}',
  },
  '{latest}; no older snapshot could stand in for it: the folder holds none': {
    en: '{latest}; no older snapshot could stand in for it: the folder holds none',
    zh: '{latest}；也没有能替代它的较早快照：文件夹里没有其他快照',
  },
  '{latest}; no older snapshot could stand in for it: {tries} tried, the last {name}: {cause}': {
    en: '{latest}; no older snapshot could stand in for it: {tries} tried, the last {name}: {cause}',
    zh: '{latest}；也没有能替代它的较早快照：试了 {tries} 个，最后一个 {name}：{cause}',
  },
  '{cause}; putting back the backup {path} failed: {undo}': {
    en: '{cause}; putting back the backup {path} failed: {undo}',
    zh: '{cause}；放回备份 {path} 也失败了：{undo}',
  },
  'the restore journal {path} is damaged': {
    en: 'the restore journal {path} is damaged',
    zh: '恢复日志 {path} 已损坏',
  },
  'the previous secrets of the restore are missing': {
    en: 'the previous secrets of the restore are missing',
    zh: '找不到恢复前保存的密钥数据',
  },
  'failed to create pre-restore backup directory {path}: {cause}': {
    en: 'failed to create pre-restore backup directory {path}: {cause}',
    zh: '创建恢复前的备份文件夹 {path} 失败：{cause}',
  },
  'failed to write pre-restore database backup: {cause}': {
    en: 'failed to write pre-restore database backup: {cause}',
    zh: '写入恢复前的数据库备份失败：{cause}',
  },
  'failed to create backup directory {path}: {cause}': {
    en: 'failed to create backup directory {path}: {cause}',
    zh: '创建备份文件夹 {path} 失败：{cause}',
  },
  'failed to read directory {path}: {cause}': {
    en: 'failed to read directory {path}: {cause}',
    zh: '读取文件夹 {path} 失败：{cause}',
  },
  'failed to read directory entry: {cause}': {
    en: 'failed to read directory entry: {cause}',
    zh: '读取文件夹里的条目失败：{cause}',
  },
};
