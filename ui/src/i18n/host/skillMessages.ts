import type { HostWordings } from '../hostWordings';

// The messages of skills/skill_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'filePath is required': {
    en: 'No skill package file was given',
    zh: '未指定 Skill 包文件',
  },
  'invalid skill package extension: {path} (expected .skill or .zip)': {
    en: '{path} is not a skill package: choose a .skill or .zip file',
    zh: '{path} 不是 Skill 包，请选择 .skill 或 .zip 文件',
  },
  'failed to open skill package {path}: {cause}': {
    en: 'Could not open the skill package {path}: {cause}',
    zh: '打开 Skill 包 {path} 失败：{cause}',
  },
  'skill package {path} is not a regular file': {
    en: 'The skill package {path} is not a regular file',
    zh: 'Skill 包 {path} 不是普通文件',
  },
  'skill package {path} is larger than 32 MiB': {
    en: 'The skill package {path} is larger than 32 MiB',
    zh: 'Skill 包 {path} 超过 32 MiB',
  },
  'failed to read skill package as zip: {cause}': {
    en: 'The skill package could not be read as a zip archive: {cause}',
    zh: '无法按 zip 格式读取 Skill 包：{cause}',
  },
  'skill package has more than 1000 entries': {
    en: 'The skill package holds more than 1000 files',
    zh: 'Skill 包内的文件超过 1000 个',
  },
  'failed to read zip entry {index}: {cause}': {
    en: 'Could not read entry {index} of the skill package: {cause}',
    zh: '读取 Skill 包条目 {index} 失败：{cause}',
  },
  'skill package contains unsafe path: {name}': {
    en: 'The skill package holds an unsafe path: {name}',
    zh: 'Skill 包含有不安全的路径：{name}',
  },
  'SKILL.md not found in package': {
    en: 'The skill package has no SKILL.md',
    zh: 'Skill 包中没有 SKILL.md',
  },
  'failed to open SKILL.md entry: {cause}': {
    en: 'Could not open SKILL.md: {cause}',
    zh: '打开 SKILL.md 失败：{cause}',
  },
  'failed to read SKILL.md content: {cause}': {
    en: 'Could not read SKILL.md: {cause}',
    zh: '读取 SKILL.md 内容失败：{cause}',
  },
  'SKILL.md is larger than 1 MiB when inflated': {
    en: 'SKILL.md is larger than 1 MiB once unpacked',
    zh: 'SKILL.md 解压后超过 1 MiB',
  },
  'failed to open reference entry: {cause}': {
    en: 'Could not open a reference file: {cause}',
    zh: '打开引用文件失败：{cause}',
  },
  'failed to read reference content: {cause}': {
    en: 'Could not read a reference file: {cause}',
    zh: '读取引用文件内容失败：{cause}',
  },
  'reference {name} is larger than 1 MiB when inflated': {
    en: 'The reference file {name} is larger than 1 MiB once unpacked',
    zh: '引用文件 {name} 解压后超过 1 MiB',
  },
  'SKILL.md and the references together are larger than 8 MiB when inflated': {
    en: 'SKILL.md and the reference files together are larger than 8 MiB once unpacked',
    zh: 'SKILL.md 与引用文件解压后合计超过 8 MiB',
  },
  'no text encoding reads it': {
    en: 'its text encoding is not recognised',
    zh: '无法识别其文字编码',
  },
  'SKILL.md frontmatter not closed: missing closing `---`': {
    en: 'The header of SKILL.md is not closed: the closing `---` is missing',
    zh: 'SKILL.md 的头部信息没有结束：缺少结尾的 `---`',
  },
  'SKILL.md frontmatter missing required field: name': {
    en: 'The header of SKILL.md has no name',
    zh: 'SKILL.md 的头部信息缺少必填字段 name',
  },
  "SKILL.md frontmatter id must not contain ':'": {
    en: "The id in the header of SKILL.md must not contain ':'",
    zh: 'SKILL.md 头部信息中的 id 不能包含“:”',
  },
  'scenarioId is required': {
    en: 'No scenario was given',
    zh: '未指定使用场景',
  },
  'failed to query skill settings: {cause}': {
    en: 'Could not read the skill settings: {cause}',
    zh: '读取 Skill 设置失败：{cause}',
  },
  'failed to update skill default selection: {cause}': {
    en: 'Could not save the default skill: {cause}',
    zh: '保存默认 Skill 失败：{cause}',
  },
  'failed to seed skill settings row: {cause}': {
    en: 'Could not set up the skill settings: {cause}',
    zh: '初始化 Skill 设置失败：{cause}',
  },
  'failed to load skill settings before update: {cause}': {
    en: 'Could not read the skill settings before saving them: {cause}',
    zh: '保存前读取 Skill 设置失败：{cause}',
  },
  'failed to parse skill default selections JSON: {cause}': {
    en: 'The stored default skills cannot be read: {cause}',
    zh: '已保存的默认 Skill 无法读取：{cause}',
  },
  'skill default selections JSON is not an object; refusing to mutate': {
    en: 'The stored default skills are malformed, so they were left unchanged',
    zh: '已保存的默认 Skill 格式不正确，未作修改',
  },
  'skillId is required': {
    en: 'No skill was given',
    zh: '未指定 Skill',
  },
  'skill.id is required': {
    en: 'The skill has no id',
    zh: 'Skill 缺少 id',
  },
  'skill.name is required': {
    en: 'The skill has no name',
    zh: 'Skill 缺少名称',
  },
  'failed to prepare skill list query: {cause}': {
    en: 'Could not read the skill list: {cause}',
    zh: '读取 Skill 列表失败：{cause}',
  },
  'failed to query skills: {cause}': {
    en: 'Could not read the skills: {cause}',
    zh: '读取 Skill 失败：{cause}',
  },
  'failed to map skill row: {cause}': {
    en: 'A stored skill cannot be read: {cause}',
    zh: '有一个已保存的 Skill 无法读取：{cause}',
  },
  'failed to query skill {id}: {cause}': {
    en: 'Could not read the skill {id}: {cause}',
    zh: '读取 Skill {id} 失败：{cause}',
  },
  'failed to save skill {id}: {cause}': {
    en: 'Could not save the skill {id}: {cause}',
    zh: '保存 Skill {id} 失败：{cause}',
  },
  'skill not found after save: {id}': {
    en: 'The skill {id} cannot be found after saving it',
    zh: '保存后找不到 Skill {id}',
  },
  'failed to delete skill {id}: {cause}': {
    en: 'Could not delete the skill {id}: {cause}',
    zh: '删除 Skill {id} 失败：{cause}',
  },
  'failed to read skill version for {id}: {cause}': {
    en: 'Could not read the version of the skill {id}: {cause}',
    zh: '读取 Skill {id} 的版本失败：{cause}',
  },
};
