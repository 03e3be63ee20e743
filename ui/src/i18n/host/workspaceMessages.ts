import type { HostWordings } from '../hostWordings';

// The messages of workspace/workspace_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '当前工作区': {
    en: 'Current workspace',
    zh: '当前工作区',
  },
  '旧版工作区': {
    en: 'Previous workspace',
    zh: '旧版工作区',
  },
  '1.8.10 迁移前备份': {
    en: 'Backup before the 1.8.10 migration',
    zh: '1.8.10 迁移前备份',
  },
  '切换前保留的工作区 ({id})': {
    en: 'Workspace saved before switching ({id})',
    zh: '切换前保留的工作区 ({id})',
  },
  '找不到该工作区恢复来源': {
    en: 'This workspace recovery source cannot be found',
    zh: '找不到该工作区恢复来源',
  },
  '有一项工作区恢复正在提交，请先重启应用': {
    en: 'A workspace recovery is being committed. Restart the application first',
    zh: '有一项工作区恢复正在提交，请先重启应用',
  },
  '此数据库无法安全开启，原件已保留': {
    en: 'This database cannot be opened safely; the original is kept',
    zh: '此数据库无法安全开启，原件已保留',
  },
  '当前工作区已有内容，请在设置中选择工作区': {
    en: 'The current workspace already has content. Choose a workspace in the settings',
    zh: '当前工作区已有内容，请在设置中选择工作区',
  },
  '当前数据库暂时不可读，未切换工作区': {
    en: 'The current database cannot be read for now; the workspace was not switched',
    zh: '当前数据库暂时不可读，未切换工作区',
  },
  '暂存数据库格式不兼容，原工作区未改变': {
    en: 'The staged database has an incompatible format; the original workspace is unchanged',
    zh: '暂存数据库格式不兼容，原工作区未改变',
  },
  '当前工作区正在使用，暂未切换：{cause}': {
    en: 'The current workspace is in use, so it was not switched: {cause}',
    zh: '当前工作区正在使用，暂未切换：{cause}',
  },
  '当前工作区的 SQLite 日志尚未关闭，暂未切换': {
    en: 'The current workspace\'s SQLite journal is not closed yet, so it was not switched',
    zh: '当前工作区的 SQLite 日志尚未关闭，暂未切换',
  },
  '暂存数据库未通过复查，已保留所有备份': {
    en: 'The staged database failed its second check; all backups are kept',
    zh: '暂存数据库未通过复查，已保留所有备份',
  },
  '发现孤立的 SQLite 日志文件，工作区未覆盖': {
    en: 'An orphaned SQLite journal file was found; the workspace was not overwritten',
    zh: '发现孤立的 SQLite 日志文件，工作区未覆盖',
  },
  '提交工作区快照失败：{cause}': {
    en: 'Could not commit the workspace snapshot: {cause}',
    zh: '提交工作区快照失败：{cause}',
  },
  '找不到已提交的工作区文件': {
    en: 'The committed workspace file cannot be found',
    zh: '找不到已提交的工作区文件',
  },
  '保留损坏数据库原件失败：{cause}': {
    en: 'Could not keep the original of the damaged database: {cause}',
    zh: '保留损坏数据库原件失败：{cause}',
  },
  '同步损坏数据库备份失败：{cause}': {
    en: 'Could not flush the backup of the damaged database: {cause}',
    zh: '同步损坏数据库备份失败：{cause}',
  },
  '{first}；{second}': {
    en: '{first}; {second}',
    zh: '{first}；{second}',
  },
  '读取恢复记录失败：{cause}': {
    en: 'Could not read the recovery record: {cause}',
    zh: '读取恢复记录失败：{cause}',
  },
  '恢复记录无法读取：{cause}': {
    en: 'The recovery record cannot be read: {cause}',
    zh: '恢复记录无法读取：{cause}',
  },
  '设备凭据只允许由身份恢复模块管理': {
    en: 'Device credentials may be managed only by the identity recovery',
    zh: '设备凭据只允许由身份恢复模块管理',
  },
  'secret key is required': {
    en: 'No secret key was given',
    zh: '未指定凭据的键名',
  },
  'the plaintext value of {key} belongs in the credential store, not in a file': {
    en: 'The plain value of {key} belongs in the credential store, not in a file',
    zh: '{key} 的明文只能保存在系统凭据库中，不能写入文件',
  },
  'failed to read workspace manifest at {path}: {cause}': {
    en: 'Could not read the workspace manifest {path}: {cause}',
    zh: '读取工作区清单 {path} 失败：{cause}',
  },
  'failed to parse workspace manifest at {path}: {cause}': {
    en: 'The workspace manifest {path} cannot be read: {cause}',
    zh: '工作区清单 {path} 无法解析：{cause}',
  },
  'failed to write workspace manifest at {path}: {cause}': {
    en: 'Could not write the workspace manifest {path}: {cause}',
    zh: '写入工作区清单 {path} 失败：{cause}',
  },
  "unsupported locale '{locale}'": {
    en: "The language '{locale}' is not supported",
    zh: '不支持界面语言“{locale}”',
  },
  "unsupported theme '{theme}'": {
    en: "The theme '{theme}' is not supported",
    zh: '不支持主题“{theme}”',
  },
  'failed to lock {path}: {cause}': {
    en: 'Could not lock {path}: {cause}',
    zh: '锁定 {path} 失败：{cause}',
  },
  'the workspace is busy: process {holder} holds {path} and has not let it go; try again once it has finished, or end it': {
    en: 'The workspace is busy: process {holder} holds {path} and has not released it. Try again once it has finished, or end it',
    zh: '工作区正忙：进程 {holder} 占用着 {path}，尚未释放。请等它完成后再试，或结束该进程',
  },
  'the workspace is busy: another process holds {path} and has not let it go; try again once it has finished, or end it': {
    en: 'The workspace is busy: another process holds {path} and has not released it. Try again once it has finished, or end it',
    zh: '工作区正忙：另一个进程占用着 {path}，尚未释放。请等它完成后再试，或结束该进程',
  },
  'another process is migrating, restoring or switching this workspace; try again once it has finished': {
    en: 'Another process is migrating, restoring or switching this workspace. Try again once it has finished',
    zh: '另一个进程正在迁移、恢复或切换此工作区，请等它完成后再试',
  },
};
