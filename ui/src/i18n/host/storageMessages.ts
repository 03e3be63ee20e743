import type { HostWordings } from '../hostWordings';

// The messages of storage/storage_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '数据库繁忙，未能完成一致快照': {
    en: 'The database is busy; a consistent snapshot could not be made',
    zh: '数据库繁忙，未能完成一致快照',
  },
  '数据库快照完整性校验失败': {
    en: 'The database snapshot failed its integrity check',
    zh: '数据库快照完整性校验失败',
  },
  '同步数据库快照失败：{cause}': {
    en: 'Could not flush the database snapshot: {cause}',
    zh: '同步数据库快照失败：{cause}',
  },
  '打开源数据库失败：{cause}': {
    en: 'Could not open the source database: {cause}',
    zh: '打开源数据库失败：{cause}',
  },
  '创建暂存数据库失败：{cause}': {
    en: 'Could not create the staged database: {cause}',
    zh: '创建暂存数据库失败：{cause}',
  },
  '读取数据库快照失败：{cause}': {
    en: 'Could not read the database snapshot: {cause}',
    zh: '读取数据库快照失败：{cause}',
  },
  'failed to read the database for its snapshot': {
    en: 'Could not read the database to take its snapshot',
    zh: '读取数据库以生成快照失败',
  },
  'failed to restore database {path}: {cause}': {
    en: 'Could not restore the database {path}: {cause}',
    zh: '恢复数据库 {path} 失败：{cause}',
  },
  'failed to copy {path}: {cause}': {
    en: 'Could not copy {path}: {cause}',
    zh: '复制 {path} 失败：{cause}',
  },
  'failed to open sqlite database {path}: {cause}': {
    en: 'Could not open the database {path}: {cause}',
    zh: '打开数据库 {path} 失败：{cause}',
  },
  'failed to open sqlite database {cause}': {
    en: 'Could not open the database {cause}',
    zh: '打开数据库失败：{cause}',
  },
  'failed to configure sqlite connection: {cause}': {
    en: 'Could not set up the database connection: {cause}',
    zh: '配置数据库连接失败：{cause}',
  },
  'the workspace database {path} has schema version {version}, newer than version {supported} that this build supports; it was left unchanged': {
    en: 'The workspace database {path} has schema version {version}, newer than version {supported} that this version of the app supports; it was left unchanged',
    zh: '工作区数据库 {path} 的结构版本为 {version}，比当前应用支持的版本 {supported} 更新；数据库未做任何改动',
  },
  'the file {path} holds another database, not a workspace database; it was left unchanged': {
    en: 'The file {path} holds another database, not a workspace database; it was left unchanged',
    zh: '文件 {path} 是其他程序的数据库，不是工作区数据库；文件未做任何改动',
  },
  'Query returned no rows': {
    en: 'The query returned no rows',
    zh: '查询没有返回任何记录',
  },
  'failed to count table {table}: {cause}': {
    en: 'Could not count the rows of table {table}: {cause}',
    zh: '统计数据表 {table} 失败：{cause}',
  },
  'failed to query sqlite version: {cause}': {
    en: "Could not read the database engine's version: {cause}",
    zh: '读取数据库引擎版本失败：{cause}',
  },
  'failed to load workspace metadata: {cause}': {
    en: "Could not read the workspace's details: {cause}",
    zh: '读取工作区信息失败：{cause}',
  },
  'failed to seed workspace metadata: {cause}': {
    en: "Could not set up the workspace's details: {cause}",
    zh: '初始化工作区信息失败：{cause}',
  },
  'failed to update workspace metadata: {cause}': {
    en: "Could not update the workspace's details: {cause}",
    zh: '更新工作区信息失败：{cause}',
  },
  'failed to seed workspace settings: {cause}': {
    en: 'Could not set up the workspace settings: {cause}',
    zh: '初始化工作区设置失败：{cause}',
  },
  'failed to bootstrap storage schema: {cause}': {
    en: 'Could not set up the database structure: {cause}',
    zh: '初始化数据库结构失败：{cause}',
  },
  'failed to read stored schema version: {cause}': {
    en: 'Could not read the stored database structure version: {cause}',
    zh: '读取数据库结构版本失败：{cause}',
  },
  'failed to inspect table {table}: {cause}': {
    en: 'Could not inspect table {table}: {cause}',
    zh: '检查数据表 {table} 失败：{cause}',
  },
  'failed to read columns for table {table}: {cause}': {
    en: 'Could not read the columns of table {table}: {cause}',
    zh: '读取数据表 {table} 的字段失败：{cause}',
  },
  'failed to map column for table {table}: {cause}': {
    en: 'Could not read a column of table {table}: {cause}',
    zh: '解析数据表 {table} 的字段失败：{cause}',
  },
  'failed to add column {column} to table {table}: {cause}': {
    en: 'Could not add column {column} to table {table}: {cause}',
    zh: '为数据表 {table} 添加字段 {column} 失败：{cause}',
  },
  'failed to repair section type {type}: {cause}': {
    en: 'Could not repair the section type {type}: {cause}',
    zh: '修复模块类型 {type} 失败：{cause}',
  },
  'failed to prepare github metadata migration: {cause}': {
    en: 'Could not prepare the upgrade of GitHub sections: {cause}',
    zh: '准备升级 GitHub 模块失败：{cause}',
  },
  'failed to query github sections for migration: {cause}': {
    en: 'Could not find the GitHub sections to upgrade: {cause}',
    zh: '查询待升级的 GitHub 模块失败：{cause}',
  },
  'failed to map github section rows: {cause}': {
    en: 'Could not read the GitHub sections to upgrade: {cause}',
    zh: '读取待升级的 GitHub 模块失败：{cause}',
  },
  'failed to update migrated github section: {cause}': {
    en: 'Could not save an upgraded GitHub section: {cause}',
    zh: '保存升级后的 GitHub 模块失败：{cause}',
  },
  'failed to prepare skills items migration: {cause}': {
    en: 'Could not prepare the upgrade of skills sections: {cause}',
    zh: '准备升级技能模块失败：{cause}',
  },
  'failed to query skills sections for migration: {cause}': {
    en: 'Could not find the skills sections to upgrade: {cause}',
    zh: '查询待升级的技能模块失败：{cause}',
  },
  'failed to map skills section rows: {cause}': {
    en: 'Could not read the skills sections to upgrade: {cause}',
    zh: '读取待升级的技能模块失败：{cause}',
  },
  'failed to update migrated skills section: {cause}': {
    en: 'Could not save an upgraded skills section: {cause}',
    zh: '保存升级后的技能模块失败：{cause}',
  },
  'failed to prepare section query: {cause}': {
    en: 'Could not prepare the query of sections: {cause}',
    zh: '准备模块查询失败：{cause}',
  },
  'failed to query sections for {document}: {cause}': {
    en: 'Could not query the sections of {document}: {cause}',
    zh: '查询文档 {document} 的模块失败：{cause}',
  },
  'documentId is required': {
    en: 'A document ID is required',
    zh: '缺少文档编号',
  },
  'document not found: {id}': {
    en: 'Document not found: {id}',
    zh: '找不到文档：{id}',
  },
  'failed to check document existence: {cause}': {
    en: 'Could not check whether the document exists: {cause}',
    zh: '检查文档是否存在失败：{cause}',
  },
  'failed to prepare document list query: {cause}': {
    en: 'Could not prepare the list of documents: {cause}',
    zh: '准备文档列表查询失败：{cause}',
  },
  'failed to query documents: {cause}': {
    en: 'Could not read the documents: {cause}',
    zh: '查询文档失败：{cause}',
  },
  'failed to map document row: {cause}': {
    en: 'Could not read a document record: {cause}',
    zh: '读取文档记录失败：{cause}',
  },
  'failed to query document {id}: {cause}': {
    en: 'Could not read document {id}: {cause}',
    zh: '查询文档 {id} 失败：{cause}',
  },
  'failed to map section row: {cause}': {
    en: 'Could not read a section record: {cause}',
    zh: '读取模块记录失败：{cause}',
  },
  'Invalid column type {type} at index: {index}, name: {name}': {
    en: 'Column {name} (index {index}) holds a value of the wrong type: {type}',
    zh: '第 {index} 列 {name} 的数据类型不对：{type}',
  },
  'value {value} at index: {index}, name: {name} is outside the i32 range': {
    en: 'The value {value} of column {name} (index {index}) is outside the 32-bit integer range',
    zh: '第 {index} 列 {name} 的值 {value} 超出了 32 位整数范围',
  },
  'failed to start create transaction: {cause}': {
    en: 'Could not start creating the document: {cause}',
    zh: '开始创建文档失败：{cause}',
  },
  'failed to create document: {cause}': {
    en: 'Could not create the document: {cause}',
    zh: '创建文档失败：{cause}',
  },
  'failed to create default section: {cause}': {
    en: 'Could not create a starter section: {cause}',
    zh: '创建默认模块失败：{cause}',
  },
  'failed to commit created document: {cause}': {
    en: 'Could not finish creating the document: {cause}',
    zh: '完成创建文档失败：{cause}',
  },
  'failed to start duplicate transaction: {cause}': {
    en: 'Could not start copying the document: {cause}',
    zh: '开始复制文档失败：{cause}',
  },
  'failed to query source document: {cause}': {
    en: 'Could not read the document to copy: {cause}',
    zh: '读取要复制的文档失败：{cause}',
  },
  'source document not found: {id}': {
    en: 'The document to copy was not found: {id}',
    zh: '找不到要复制的文档：{id}',
  },
  'failed to duplicate document: {cause}': {
    en: 'Could not copy the document: {cause}',
    zh: '复制文档失败：{cause}',
  },
  'failed to prepare section copy query: {cause}': {
    en: 'Could not prepare copying the sections: {cause}',
    zh: '准备复制模块失败：{cause}',
  },
  'failed to query sections for copy: {cause}': {
    en: 'Could not read the sections to copy: {cause}',
    zh: '查询要复制的模块失败：{cause}',
  },
  'failed to map section for copy: {cause}': {
    en: 'Could not read a section to copy: {cause}',
    zh: '读取要复制的模块失败：{cause}',
  },
  'failed to copy section: {cause}': {
    en: 'Could not copy a section: {cause}',
    zh: '复制模块失败：{cause}',
  },
  'duplicated document not found: {id}': {
    en: 'The copied document was not found: {id}',
    zh: '找不到复制出的文档：{id}',
  },
  'failed to commit duplicated document: {cause}': {
    en: 'Could not finish copying the document: {cause}',
    zh: '完成复制文档失败：{cause}',
  },
  'failed to start import transaction: {cause}': {
    en: 'Could not start importing the document: {cause}',
    zh: '开始导入文档失败：{cause}',
  },
  'failed to import document: {cause}': {
    en: 'Could not import the document: {cause}',
    zh: '导入文档失败：{cause}',
  },
  'failed to import section: {cause}': {
    en: 'Could not import a section: {cause}',
    zh: '导入模块失败：{cause}',
  },
  'imported document not found: {id}': {
    en: 'The imported document was not found: {id}',
    zh: '找不到导入的文档：{id}',
  },
  'failed to commit imported document: {cause}': {
    en: 'Could not finish importing the document: {cause}',
    zh: '完成导入文档失败：{cause}',
  },
  'failed to start save transaction: {cause}': {
    en: 'Could not start saving: {cause}',
    zh: '开始保存失败：{cause}',
  },
  'failed to update document during save: {cause}': {
    en: 'Could not update the document while saving: {cause}',
    zh: '保存时更新文档失败：{cause}',
  },
  'failed to clear existing sections during save: {cause}': {
    en: 'Could not clear the old sections while saving: {cause}',
    zh: '保存时清除原有模块失败：{cause}',
  },
  'failed to save section {title}: {cause}': {
    en: 'Could not save the section {title}: {cause}',
    zh: '保存模块“{title}”失败：{cause}',
  },
  'failed to save section {title}: the section belongs to document {owner}, not to the saved document {document}': {
    en: 'Could not save the section {title}: it belongs to document {owner}, not to the saved document {document}',
    zh: '保存模块“{title}”失败：该模块属于文档 {owner}，而不是正在保存的文档 {document}',
  },
  'document not found after save: {id}': {
    en: 'The document was not found after saving: {id}',
    zh: '保存后找不到文档：{id}',
  },
  'failed to commit save transaction: {cause}': {
    en: 'Could not finish saving: {cause}',
    zh: '完成保存失败：{cause}',
  },
  'failed to update document: {cause}': {
    en: 'Could not update the document: {cause}',
    zh: '更新文档失败：{cause}',
  },
  'document not found after update: {id}': {
    en: 'The document was not found after the update: {id}',
    zh: '更新后找不到文档：{id}',
  },
  'failed to delete document: {cause}': {
    en: 'Could not delete the document: {cause}',
    zh: '删除文档失败：{cause}',
  },
  'unsupported analysis type: {type}': {
    en: 'Unsupported analysis type: {type}',
    zh: '不支持的分析类型：{type}',
  },
  'failed to validate document before saving analysis: {cause}': {
    en: 'Could not check the document before saving the analysis: {cause}',
    zh: '保存分析前校验文档失败：{cause}',
  },
  'failed to save AI analysis record: {cause}': {
    en: 'Could not save the AI analysis: {cause}',
    zh: '保存 AI 分析记录失败：{cause}',
  },
  'failed to prepare AI analysis query: {cause}': {
    en: 'Could not prepare the query of AI analyses: {cause}',
    zh: '准备 AI 分析记录查询失败：{cause}',
  },
  'failed to query AI analysis records: {cause}': {
    en: 'Could not read the AI analyses: {cause}',
    zh: '查询 AI 分析记录失败：{cause}',
  },
  'failed to map AI analysis record: {cause}': {
    en: 'Could not read an AI analysis record: {cause}',
    zh: '读取 AI 分析记录失败：{cause}',
  },
  'failed to load career profile: {cause}': {
    en: 'Could not read the career profile: {cause}',
    zh: '读取个人资料库失败：{cause}',
  },
  'failed to load career profile: the stored profile cannot be read: {cause}': {
    en: 'Could not read the career profile: the stored profile cannot be read: {cause}',
    zh: '读取个人资料库失败：已保存的资料库无法解析：{cause}',
  },
  'failed to save career profile: {cause}': {
    en: 'Could not save the career profile: {cause}',
    zh: '保存个人资料库失败：{cause}',
  },
};
