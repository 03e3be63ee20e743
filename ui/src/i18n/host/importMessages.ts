import type { HostWordings } from '../hostWordings';

// The messages of importer/import_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '序列化本地凭据失败：{cause}': {
    en: 'Could not write the local credentials: {cause}',
    zh: '序列化本地凭据失败：{cause}',
  },
  'path has no parent directory: {path}': {
    en: 'The path has no parent folder: {path}',
    zh: '路径没有上级文件夹：{path}',
  },
  'failed to create staging directory {path}: {cause}': {
    en: 'Could not create the staging folder {path}: {cause}',
    zh: '无法创建暂存文件夹 {path}：{cause}',
  },
  'failed to create rollback directory {path}: {cause}': {
    en: 'Could not create the rollback folder {path}: {cause}',
    zh: '无法创建回滚文件夹 {path}：{cause}',
  },
  'Importer dry-run found blocking issues. Resolve before commit execution.': {
    en: 'The import check found issues that block the migration. Resolve them before running it.',
    zh: '导入预检发现了阻止迁移的问题，请先解决后再执行。',
  },
  'Importer dry-run is ready for staged SQLite execution, but review the warning set before commit.': {
    en: 'The import check passed and the old SQLite data can be staged, but review the warnings before committing.',
    zh: '导入预检已通过，可以暂存旧版 SQLite 数据，但提交前请先查看警告。',
  },
  'Importer dry-run is ready for staged SQLite execution.': {
    en: 'The import check passed and the old SQLite data can be staged.',
    zh: '导入预检已通过，可以暂存旧版 SQLite 数据。',
  },
  'importer staging is blocked until dry-run passes: {summary}': {
    en: 'The old data cannot be staged until the import check passes: {summary}',
    zh: '导入预检通过前不能暂存旧版数据：{summary}',
  },
  'importer migration is blocked until dry-run passes: {summary}': {
    en: 'The old data cannot be migrated until the import check passes: {summary}',
    zh: '导入预检通过前不能迁移旧版数据：{summary}',
  },
  'failed to open target workspace database {path} for inspection: {cause}': {
    en: 'Could not open the target workspace database {path} to check it: {cause}',
    zh: '无法打开目标工作区数据库 {path} 进行检查：{cause}',
  },
  'failed to inspect legacy table {table}: {cause}': {
    en: 'Could not check the old table {table}: {cause}',
    zh: '检查旧版数据表 {table} 失败：{cause}',
  },
  'failed to count rows in optional table {table}: {cause}': {
    en: 'Could not count the rows of the optional table {table}: {cause}',
    zh: '统计可选数据表 {table} 的行数失败：{cause}',
  },
  "the predecessor's database {path} has an unfinished transaction in {journal}; close the old app (or open it once and close it) and try again": {
    en: "The old app's database {path} has an unfinished transaction in {journal}. Close the old app (or open it once and close it) and try again.",
    zh: '旧版应用的数据库 {path} 在 {journal} 中还有未完成的事务；请关闭旧版应用（或打开一次后再关闭），然后重试',
  },
  'workspace database not found at {path}': {
    en: 'No workspace database was found at {path}',
    zh: '在 {path} 找不到工作区数据库',
  },
  'failed to open workspace db for audit writes: {cause}': {
    en: 'Could not open the workspace database to write the migration audit: {cause}',
    zh: '打开工作区数据库以写入迁移审计记录失败：{cause}',
  },
  'failed to start migration_audit transaction: {cause}': {
    en: 'Could not start the transaction of the migration audit: {cause}',
    zh: '开始写入迁移审计记录的事务失败：{cause}',
  },
  'failed to insert migration_audit row: {cause}': {
    en: 'Could not write a staging audit row: {cause}',
    zh: '写入暂存审计记录失败：{cause}',
  },
  'failed to commit migration_audit transaction: {cause}': {
    en: 'Could not commit the transaction of the migration audit: {cause}',
    zh: '提交迁移审计记录的事务失败：{cause}',
  },
  'failed to open staged legacy SQLite database {path}: {cause}': {
    en: 'Could not open the staged old SQLite database {path}: {cause}',
    zh: '无法打开暂存的旧版 SQLite 数据库 {path}：{cause}',
  },
  'required legacy table is missing: {table}': {
    en: 'The old database lacks a required table: {table}',
    zh: '旧版数据库缺少必需的数据表：{table}',
  },
  'failed to inspect columns for {table}: {cause}': {
    en: 'Could not check the columns of {table}: {cause}',
    zh: '检查数据表 {table} 的字段失败：{cause}',
  },
  'failed to query columns for {table}: {cause}': {
    en: 'Could not query the columns of {table}: {cause}',
    zh: '查询数据表 {table} 的字段失败：{cause}',
  },
  'failed to collect columns for {table}: {cause}': {
    en: 'Could not read the columns of {table}: {cause}',
    zh: '读取数据表 {table} 的字段失败：{cause}',
  },
  'legacy table {table} is missing required column(s): {columns}': {
    en: 'The old table {table} lacks required columns: {columns}',
    zh: '旧版数据表 {table} 缺少必需的字段：{columns}',
  },
  'failed to count dropped inline resume share fields: {cause}': {
    en: 'Could not count the resume sharing fields that are dropped: {cause}',
    zh: '统计要舍弃的简历分享字段失败：{cause}',
  },
  'failed to prepare resume import query: {cause}': {
    en: 'Could not prepare to read the old resumes: {cause}',
    zh: '准备读取旧版简历失败：{cause}',
  },
  'failed to read legacy resumes: {cause}': {
    en: 'Could not read the old resumes: {cause}',
    zh: '读取旧版简历失败：{cause}',
  },
  'failed to collect legacy resumes: {cause}': {
    en: 'Could not read every old resume: {cause}',
    zh: '逐条读取旧版简历失败：{cause}',
  },
  'failed to prepare section import query: {cause}': {
    en: 'Could not prepare to read the old resume sections: {cause}',
    zh: '准备读取旧版简历模块失败：{cause}',
  },
  'failed to read legacy resume sections: {cause}': {
    en: 'Could not read the old resume sections: {cause}',
    zh: '读取旧版简历模块失败：{cause}',
  },
  'failed to collect legacy resume sections: {cause}': {
    en: 'Could not read every old resume section: {cause}',
    zh: '逐条读取旧版简历模块失败：{cause}',
  },
  'failed to prepare chat session import query: {cause}': {
    en: 'Could not prepare to read the old chats: {cause}',
    zh: '准备读取旧版对话失败：{cause}',
  },
  'failed to read legacy chat sessions: {cause}': {
    en: 'Could not read the old chats: {cause}',
    zh: '读取旧版对话失败：{cause}',
  },
  'failed to collect legacy chat sessions: {cause}': {
    en: 'Could not read every old chat: {cause}',
    zh: '逐条读取旧版对话失败：{cause}',
  },
  'failed to prepare chat message import query: {cause}': {
    en: 'Could not prepare to read the old chat messages: {cause}',
    zh: '准备读取旧版对话消息失败：{cause}',
  },
  'failed to read legacy chat messages: {cause}': {
    en: 'Could not read the old chat messages: {cause}',
    zh: '读取旧版对话消息失败：{cause}',
  },
  'failed to collect legacy chat messages: {cause}': {
    en: 'Could not read every old chat message: {cause}',
    zh: '逐条读取旧版对话消息失败：{cause}',
  },
  'failed to prepare JD analysis import query: {cause}': {
    en: 'Could not prepare to read the old job match analyses: {cause}',
    zh: '准备读取旧版岗位匹配分析失败：{cause}',
  },
  'failed to read legacy JD analyses: {cause}': {
    en: 'Could not read the old job match analyses: {cause}',
    zh: '读取旧版岗位匹配分析失败：{cause}',
  },
  'failed to collect legacy JD analyses: {cause}': {
    en: 'Could not read every old job match analysis: {cause}',
    zh: '逐条读取旧版岗位匹配分析失败：{cause}',
  },
  'failed to prepare grammar check import query: {cause}': {
    en: 'Could not prepare to read the old grammar checks: {cause}',
    zh: '准备读取旧版语法检查失败：{cause}',
  },
  'failed to read legacy grammar checks: {cause}': {
    en: 'Could not read the old grammar checks: {cause}',
    zh: '读取旧版语法检查失败：{cause}',
  },
  'failed to collect legacy grammar checks: {cause}': {
    en: 'Could not read every old grammar check: {cause}',
    zh: '逐条读取旧版语法检查失败：{cause}',
  },
  'legacy section {id} references missing resume {reference}': {
    en: 'The old resume section {id} belongs to the resume {reference}, which does not exist',
    zh: '旧版简历模块 {id} 所属的简历 {reference} 不存在',
  },
  'legacy chat session {id} references missing resume {reference}': {
    en: 'The old chat {id} belongs to the resume {reference}, which does not exist',
    zh: '旧版对话 {id} 所属的简历 {reference} 不存在',
  },
  'legacy chat message {id} references missing session {reference}': {
    en: 'The old chat message {id} belongs to the chat {reference}, which does not exist',
    zh: '旧版对话消息 {id} 所属的对话 {reference} 不存在',
  },
  'legacy JD analysis {id} references missing resume {reference}': {
    en: 'The old job match analysis {id} belongs to the resume {reference}, which does not exist',
    zh: '旧版岗位匹配分析 {id} 所属的简历 {reference} 不存在',
  },
  'legacy grammar check {id} references missing resume {reference}': {
    en: 'The old grammar check {id} belongs to the resume {reference}, which does not exist',
    zh: '旧版语法检查 {id} 所属的简历 {reference} 不存在',
  },
  'failed to read staged window-state payload {path}: {cause}': {
    en: 'Could not read the staged window state {path}: {cause}',
    zh: '读取暂存的窗口状态文件 {path} 失败：{cause}',
  },
  'failed to parse staged window-state payload {path}: {cause}': {
    en: 'Could not parse the staged window state {path}: {cause}',
    zh: '解析暂存的窗口状态文件 {path} 失败：{cause}',
  },
  'legacy window-state payload at {path} must be a JSON object': {
    en: 'The old window state at {path} must be a JSON object',
    zh: '旧版窗口状态文件 {path} 的内容必须是 JSON 对象',
  },
  'failed to parse {key} as a provider API key map during import: {cause}': {
    en: "Could not read {key} as the providers' API keys during the import: {cause}",
    zh: '导入时无法把 {key} 解析为各服务商的 API 密钥：{cause}',
  },
  'failed to decode base64 payload for legacy secure setting {key}: {cause}': {
    en: 'Could not decode the base64 value of the old secure setting {key}: {cause}',
    zh: '旧版安全设置 {key} 的 base64 内容无法解码：{cause}',
  },
  'legacy secure setting {key} was not valid UTF-8 after base64 decoding: {cause}': {
    en: 'The old secure setting {key} is not valid UTF-8 once decoded: {cause}',
    zh: '旧版安全设置 {key} 解码后不是有效的 UTF-8 文本：{cause}',
  },
  'failed to open workspace db for migration commit: {cause}': {
    en: 'Could not open the workspace database to commit the migration: {cause}',
    zh: '打开工作区数据库以提交迁移失败：{cause}',
  },
  'failed to configure workspace db for migration commit: {cause}': {
    en: 'Could not set up the workspace database to commit the migration: {cause}',
    zh: '设置工作区数据库以提交迁移失败：{cause}',
  },
  'failed to start migration transaction: {cause}': {
    en: 'Could not start the transaction of the migration: {cause}',
    zh: '开始迁移事务失败：{cause}',
  },
  'failed to commit migration transaction: {cause}': {
    en: 'Could not commit the transaction of the migration: {cause}',
    zh: '提交迁移事务失败：{cause}',
  },
  'failed to insert imported document {id}: {cause}': {
    en: 'Could not write the imported resume {id}: {cause}',
    zh: '写入导入的简历 {id} 失败：{cause}',
  },
  'failed to insert imported document section {id}: {cause}': {
    en: 'Could not write the imported resume section {id}: {cause}',
    zh: '写入导入的简历模块 {id} 失败：{cause}',
  },
  'failed to insert imported chat session {id}: {cause}': {
    en: 'Could not write the imported chat {id}: {cause}',
    zh: '写入导入的对话 {id} 失败：{cause}',
  },
  'failed to insert imported chat message {id}: {cause}': {
    en: 'Could not write the imported chat message {id}: {cause}',
    zh: '写入导入的对话消息 {id} 失败：{cause}',
  },
  'failed to insert imported analysis record {id}: {cause}': {
    en: 'Could not write the imported analysis {id}: {cause}',
    zh: '写入导入的分析记录 {id} 失败：{cause}',
  },
  'failed to insert semantic migration audit row: {cause}': {
    en: 'Could not write a migration audit row: {cause}',
    zh: '写入迁移审计记录失败：{cause}',
  },
  'failed to persist imported window state: {cause}': {
    en: 'Could not save the imported window state: {cause}',
    zh: '保存导入的窗口状态失败：{cause}',
  },
  'failed to back up workspace database {path} to {backup}: {cause}': {
    en: 'Could not back up the workspace database {path} to {backup}: {cause}',
    zh: '无法把工作区数据库 {path} 备份到 {backup}：{cause}',
  },
  'failed to snapshot {path} into {copy} before migration: {cause}': {
    en: 'Could not back up {path} to {copy} before the migration: {cause}',
    zh: '迁移前无法把 {path} 备份到 {copy}：{cause}',
  },
  'staged SQLite source {id} was planned but no staged file entry was found.': {
    en: 'The SQLite source {id} was planned for staging, but it has no staged file.',
    zh: '已计划暂存 SQLite 来源 {id}，但找不到它的暂存文件记录。',
  },
  'no staged SQLite database is available for document migration.': {
    en: 'No staged SQLite database is available for the migration of the documents.',
    zh: '没有可用于迁移简历的暂存 SQLite 数据库。',
  },
  'staged {kind} source is missing at {path}': {
    en: 'The staged {kind} source is missing at {path}',
    zh: '找不到暂存的 {kind} 来源：{path}',
  },
  'the interrupted import record is damaged': {
    en: 'The record of the interrupted import is damaged',
    zh: '中断的导入记录已损坏',
  },
  'failed to restore vault secret {key} after migration failure: {cause}': {
    en: 'Could not put back the vault secret {key} after the failed migration: {cause}',
    zh: '迁移失败后无法恢复密钥库中的 {key}：{cause}',
  },
  'failed to restore {path} from rollback snapshot {copy}: {cause}': {
    en: 'Could not put back {path} from the rollback copy {copy}: {cause}',
    zh: '无法用回滚备份 {copy} 恢复 {path}：{cause}',
  },
  'failed to remove newly created {path} after migration failure: {cause}': {
    en: 'Could not remove the newly created {path} after the failed migration: {cause}',
    zh: '迁移失败后无法删除新建的 {path}：{cause}',
  },
};
