// The career profile as this page holds it: the basic details with their defaults, the module
// kinds it knows with their fields, and the edits the page makes.
import type { CareerProfile, CareerProfileModule } from '../../records/careerProfile';
import { isRecord } from '../../editor/sectionContent';
import { makeClientId } from '../../editor/ids';

export type Pair = [zh: string, en: string];

export const BASIC_FIELDS: { key: string; label: Pair }[] = [
  { key: 'fullName', label: ['姓名', 'Full name'] },
  { key: 'jobTitle', label: ['求职意向', 'Target role'] },
  { key: 'email', label: ['邮箱', 'Email'] },
  { key: 'phone', label: ['电话', 'Phone'] },
  { key: 'wechat', label: ['微信', 'WeChat'] },
  { key: 'location', label: ['现居地', 'Location'] },
  { key: 'hometown', label: ['籍贯', 'Hometown'] },
  { key: 'age', label: ['年龄', 'Age'] },
  { key: 'gender', label: ['性别', 'Gender'] },
  { key: 'politicalStatus', label: ['政治面貌', 'Political status'] },
  { key: 'ethnicity', label: ['民族', 'Ethnicity'] },
  { key: 'maritalStatus', label: ['婚姻状况', 'Marital status'] },
  { key: 'yearsOfExperience', label: ['工作年限', 'Years of experience'] },
  { key: 'educationLevel', label: ['最高学历', 'Education level'] },
  { key: 'availability', label: ['到岗时间', 'Availability'] },
  { key: 'expectedSalary', label: ['期望薪资', 'Expected salary'] },
  { key: 'website', label: ['个人网站', 'Website'] },
  { key: 'linkedin', label: ['LinkedIn', 'LinkedIn'] },
  { key: 'github', label: ['GitHub', 'GitHub'] },
];

export type FieldType = 'text' | 'date' | 'long' | 'list';
export interface ItemField {
  key: string;
  type: FieldType;
  label: Pair;
}

const field = (key: string, type: FieldType, zh: string, en: string): ItemField => ({ key, type, label: [zh, en] });

export const MODULE_KINDS: { kind: string; name: Pair; fields: ItemField[] | null }[] = [
  { kind: 'summary', name: ['个人简介', 'Summary'], fields: null },
  {
    kind: 'work_experience',
    name: ['工作经历', 'Work experience'],
    fields: [
      field('company', 'text', '公司', 'Company'),
      field('position', 'text', '职位', 'Position'),
      field('location', 'text', '地点', 'Location'),
      field('startDate', 'date', '开始时间', 'Start date'),
      field('endDate', 'date', '结束时间', 'End date'),
      field('description', 'long', '工作内容', 'Description'),
      field('technologies', 'list', '技术栈', 'Technologies'),
      field('highlights', 'list', '成果条目', 'Highlights'),
    ],
  },
  {
    kind: 'education',
    name: ['教育背景', 'Education'],
    fields: [
      field('institution', 'text', '学校', 'Institution'),
      field('degree', 'text', '学历', 'Degree'),
      field('field', 'text', '专业', 'Field'),
      field('location', 'text', '地点', 'Location'),
      field('startDate', 'date', '开始时间', 'Start date'),
      field('endDate', 'date', '结束时间', 'End date'),
      field('gpa', 'text', '绩点', 'GPA'),
      field('highlights', 'list', '亮点', 'Highlights'),
    ],
  },
  { kind: 'skills', name: ['技能', 'Skills'], fields: [field('name', 'text', '分类名称', 'Category'), field('skills', 'list', '技能标签', 'Skills')] },
  {
    kind: 'projects',
    name: ['项目经历', 'Projects'],
    fields: [
      field('name', 'text', '项目名称', 'Project name'),
      field('url', 'text', '链接', 'URL'),
      field('startDate', 'date', '开始时间', 'Start date'),
      field('endDate', 'date', '结束时间', 'End date'),
      field('description', 'long', '项目描述', 'Description'),
      field('technologies', 'list', '技术栈', 'Technologies'),
      field('highlights', 'list', '亮点', 'Highlights'),
    ],
  },
  {
    kind: 'certifications',
    name: ['资格证书', 'Certifications'],
    fields: [field('name', 'text', '证书名称', 'Certification'), field('issuer', 'text', '颁发机构', 'Issuer'), field('date', 'date', '日期', 'Date'), field('url', 'text', '链接', 'URL')],
  },
  {
    kind: 'languages',
    name: ['语言能力', 'Languages'],
    fields: [field('language', 'text', '语言', 'Language'), field('proficiency', 'text', '熟练程度', 'Proficiency'), field('description', 'text', '补充说明', 'Description')],
  },
  { kind: 'custom', name: ['自定义模块', 'Custom module'], fields: null },
];

export function kindOf(kind: string) {
  return MODULE_KINDS.find((entry) => entry.kind === kind);
}

export function defaultBasics(): Record<string, unknown> {
  const basics: Record<string, unknown> = {};
  for (const { key } of BASIC_FIELDS) basics[key] = '';
  basics.customLinks = [];
  return basics;
}

export function emptyProfile(): CareerProfile {
  return { version: 1, basics: defaultBasics(), modules: [], updatedAtEpochMs: 0 };
}

export function normalizeLoadedProfile(stored: unknown): CareerProfile {
  const source = isRecord(stored) ? stored : {};
  const basics = { ...defaultBasics(), ...(isRecord(source.basics) ? source.basics : {}) };
  if (!Array.isArray(basics.customLinks)) basics.customLinks = [];
  return {
    version: typeof source.version === 'number' && source.version !== 0 ? source.version : 1,
    basics,
    modules: Array.isArray(source.modules) ? (source.modules as CareerProfileModule[]) : [],
    updatedAtEpochMs: typeof source.updatedAtEpochMs === 'number' ? source.updatedAtEpochMs : 0,
  };
}

export function newModule(kind: string, title: string): CareerProfileModule {
  return { id: makeClientId(), kind, title, text: '', items: [] };
}

export function fieldText(value: unknown): string {
  if (Array.isArray(value)) return value.join('\n');
  return typeof value === 'string' ? value : '';
}

export function listValue(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

export interface CustomLink {
  label?: string;
  url?: string;
}

// Like an entry, a stored link that is not a record has nothing to show or edit: it is skipped.
export function linksOf(basics: Record<string, unknown>): CustomLink[] {
  return Array.isArray(basics.customLinks) ? (basics.customLinks.filter(isRecord) as CustomLink[]) : [];
}

export function itemsOf(module: CareerProfileModule): Record<string, unknown>[] {
  // A stored entry that is not a record (null, say) has nothing to show or edit: it is skipped.
  return Array.isArray(module.items) ? module.items.filter(isRecord) : [];
}
