// A model's (or a file's) resume JSON to one fixed shape. Models name the same field in many
// ways (camel case, snake case, Chinese keys), so every field is read from a list of aliases,
// the first one holding a value winning.
import { isRecord } from '../templates/values';

type Source = Record<string, unknown>;

export const PERSONAL_KEYS = [
  'fullName', 'jobTitle', 'age', 'gender', 'politicalStatus', 'ethnicity', 'hometown', 'maritalStatus', 'yearsOfExperience',
  'educationLevel', 'availability', 'expectedSalary', 'email', 'phone', 'wechat', 'location', 'website', 'linkedin', 'github',
] as const;

export type PersonalKey = (typeof PERSONAL_KEYS)[number];

export interface CustomLink {
  label: string;
  url: string;
}

export type PersonalInfo = Record<PersonalKey, string> & { customLinks?: CustomLink[] };

export interface WorkEntry {
  company: string;
  position: string;
  location: string;
  startDate: string;
  endDate: string | null;
  current: boolean;
  description: string;
  technologies: string[];
  highlights: string[];
}

export interface EducationEntry {
  institution: string;
  degree: string;
  field: string;
  location: string;
  startDate: string;
  endDate: string;
  gpa: string;
  highlights: string[];
}

export interface SkillGroup {
  name: string;
  skills: string[];
}

export interface ProjectEntry {
  name: string;
  url: string;
  startDate: string;
  endDate: string;
  description: string;
  technologies: string[];
  highlights: string[];
}

export interface CertificationEntry {
  name: string;
  issuer: string;
  date: string;
  url: string;
}

export interface LanguageEntry {
  language: string;
  proficiency: string;
  description: string;
}

export interface NormalizedResume {
  personalInfo: PersonalInfo;
  summary?: string;
  workExperience?: WorkEntry[];
  education?: EducationEntry[];
  skills?: SkillGroup[];
  projects?: ProjectEntry[];
  certifications?: CertificationEntry[];
  languages?: LanguageEntry[];
}

// A source is taken when it holds anything but false, 0, an empty text or null; an empty list
// or object counts, and hides the aliases after it.
function firstTruthy(source: Source, keys: readonly string[]): unknown {
  for (const key of keys) if (source[key]) return source[key];
  return undefined;
}

// Models sometimes wrap a text in an object ({"text": …}) or a list; the text inside is kept,
// and a value with no text in it is dropped rather than stored as its printed form.
const TEXT_KEYS = ['text', 'value', 'content', 'name', 'title', 'label', 'description'];

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  if (Array.isArray(value)) return value.map(text).filter((entry) => entry !== '').join('\n');
  if (isRecord(value)) {
    const key = TEXT_KEYS.find((candidate) => typeof value[candidate] === 'string' || typeof value[candidate] === 'number');
    return key === undefined ? '' : text(value[key]);
  }
  return '';
}

// "true" and "false" written as text are the booleans they name.
function flag(value: unknown): boolean {
  if (typeof value === 'string') {
    const word = value.trim().toLowerCase();
    if (word === 'false') return false;
    if (word === 'true') return true;
    return word !== '';
  }
  return typeof value === 'boolean' || typeof value === 'number' ? Boolean(value) : false;
}

function textOf(source: Source, keys: readonly string[]): string {
  return text(firstTruthy(source, keys));
}

function stringList(value: unknown): string[] {
  return Array.isArray(value) ? value.map(text).filter((entry) => entry !== '') : [];
}

function listOf(source: Source, keys: readonly string[]): string[] {
  return stringList(firstTruthy(source, keys));
}

function entries<T>(root: Source, keys: readonly string[], read: (entry: Source) => T): T[] {
  const value = firstTruthy(root, keys);
  return Array.isArray(value) ? value.map((entry) => read(isRecord(entry) ? entry : {})) : [];
}

export const PERSONAL_ALIASES: Record<PersonalKey, { p: string[]; i?: string[]; after?: string[] }> = {
  fullName: { p: ['fullName', 'name', '姓名'] },
  jobTitle: { p: ['jobTitle', 'title', 'position'], i: ['position', 'jobTitle'], after: ['职位'] },
  age: { p: ['age', '年龄'] },
  gender: { p: ['gender', 'sex', '性别'] },
  politicalStatus: { p: ['politicalStatus', 'political_status', '政治面貌'] },
  ethnicity: { p: ['ethnicity', 'nationality', '民族'] },
  hometown: { p: ['hometown', 'nativePlace', 'native_place', '籍贯'] },
  maritalStatus: { p: ['maritalStatus', 'marital_status', '婚姻状况', '婚姻'] },
  yearsOfExperience: { p: ['yearsOfExperience', 'years_of_experience', 'experience', '工作年限', '工作经验'] },
  educationLevel: { p: ['educationLevel', 'education_level', 'education', '最高学历', '学历'] },
  availability: { p: ['availability', '到岗时间'] },
  expectedSalary: { p: ['expectedSalary', 'expected_salary', '期望薪资'] },
  email: { p: ['email', '邮箱'] },
  phone: { p: ['phone', 'tel', 'mobile', '电话', '手机'] },
  wechat: { p: ['wechat', 'weixin', '微信'] },
  location: { p: ['location', 'city', 'address'], i: ['city'], after: ['地址', '城市'] },
  website: { p: ['website', 'url', 'homepage'] },
  linkedin: { p: ['linkedin'] },
  github: { p: ['github'] },
};

export const CUSTOM_LINK_ALIASES = { list: ['customLinks', 'links'], label: ['label', 'name', 'title'], url: ['url', 'link', 'href'] } as const;

function personalInfo(root: Source): PersonalInfo {
  const personal = firstTruthy(root, ['personalInfo', 'personal_info', 'basicInfo', 'basic_info']);
  const intention = root.jobIntention || root.job_intention;
  const p = isRecord(personal) ? personal : {};
  const i = isRecord(intention) ? intention : {};
  const info = {} as PersonalInfo;
  for (const key of PERSONAL_KEYS) {
    const aliases = PERSONAL_ALIASES[key];
    info[key] = text(firstTruthy(p, aliases.p) || firstTruthy(i, aliases.i ?? []) || firstTruthy(p, aliases.after ?? []));
  }
  const links = entries(p, CUSTOM_LINK_ALIASES.list, (link) => ({ label: textOf(link, CUSTOM_LINK_ALIASES.label), url: textOf(link, CUSTOM_LINK_ALIASES.url) })).filter((link) => link.url !== '');
  if (links.length > 0) info.customLinks = links;
  return info;
}

const PRESENT_ENDS = new Set(['present', 'current']);

function workEntry(entry: Source): WorkEntry {
  const endKey = ['endDate', 'end_date', 'endTime'].find((key) => entry[key] !== undefined && entry[key] !== null);
  const end = text(endKey === undefined ? '' : entry[endKey]);
  const current = flag(entry.current) || flag(entry.isCurrent) || end === '至今' || PRESENT_ENDS.has(end.toLowerCase());
  return {
    company: textOf(entry, ['company', 'companyName', 'employer']),
    position: textOf(entry, ['position', 'title', 'jobTitle', 'role']),
    location: textOf(entry, ['location', 'city']),
    startDate: textOf(entry, ['startDate', 'start_date', 'startTime']),
    endDate: current ? null : end,
    current,
    description: textOf(entry, ['description', 'desc', 'content']),
    technologies: listOf(entry, ['technologies', 'tech', 'techStack']),
    highlights: listOf(entry, ['highlights', 'achievements', 'bullets', 'duties']),
  };
}

function educationEntry(entry: Source): EducationEntry {
  return {
    institution: textOf(entry, ['institution', 'school', 'university', 'college', 'schoolName']),
    degree: textOf(entry, ['degree', '学历']),
    field: textOf(entry, ['field', 'major', '专业']),
    location: textOf(entry, ['location']),
    startDate: textOf(entry, ['startDate', 'start_date', 'startTime']),
    endDate: textOf(entry, ['endDate', 'end_date', 'endTime']),
    gpa: textOf(entry, ['gpa', 'GPA']),
    highlights: listOf(entry, ['highlights', 'achievements', 'courses']),
  };
}

function skillGroups(root: Source, unnamed: string): SkillGroup[] {
  const value = root.skills || root.skill;
  if (Array.isArray(value)) {
    if (value.length === 0) return [];
    if (isRecord(value[0])) {
      return value
        .map((group) => {
          const source = isRecord(group) ? group : {};
          return { name: textOf(source, ['name', 'category', 'type', 'group']) || unnamed, skills: listOf(source, ['skills', 'items', 'list', 'keywords']) };
        })
        .filter((group) => group.skills.length > 0);
    }
    if (typeof value[0] === 'string') return [{ name: unnamed, skills: value.map(text) }];
    return [];
  }
  if (isRecord(value)) {
    return Object.entries(value)
      .filter(([, skills]) => Array.isArray(skills))
      .map(([name, skills]) => ({ name, skills: (skills as unknown[]).map(text) }));
  }
  return [];
}

function projectEntry(entry: Source): ProjectEntry {
  return {
    name: textOf(entry, ['name', 'projectName', 'title']),
    url: textOf(entry, ['url', 'link']),
    startDate: textOf(entry, ['startDate', 'start_date']),
    endDate: textOf(entry, ['endDate', 'end_date']),
    description: textOf(entry, ['description', 'desc', 'content']),
    technologies: listOf(entry, ['technologies', 'tech', 'techStack', 'skills']),
    highlights: listOf(entry, ['highlights', 'achievements']),
  };
}

function certificationEntry(entry: Source): CertificationEntry {
  return {
    name: textOf(entry, ['name', 'title']),
    issuer: textOf(entry, ['issuer', 'organization', 'org']),
    date: textOf(entry, ['date', 'issueDate']),
    url: textOf(entry, ['url']),
  };
}

function languageEntry(entry: Source): LanguageEntry {
  return { language: textOf(entry, ['language', 'name']), proficiency: textOf(entry, ['proficiency', 'level']), description: textOf(entry, ['description']) };
}

// `unnamedSkillGroup` names a skill group the source gives no name: the resume import says
// "Skills", the career profile import "技能".
export function normalizeImportedResume(root: Source, unnamedSkillGroup = 'Skills'): NormalizedResume {
  const resume: NormalizedResume = { personalInfo: personalInfo(root) };
  const summary = textOf(root, ['summary', 'objective', 'selfIntroduction', 'selfEvaluation', 'profile', 'about']);
  if (summary !== '') resume.summary = summary;
  const lists = {
    workExperience: entries(root, ['workExperience', 'work_experience', 'experience', 'work'], workEntry),
    education: entries(root, ['education', 'edu'], educationEntry),
    skills: skillGroups(root, unnamedSkillGroup),
    projects: entries(root, ['projects', 'project'], projectEntry),
    certifications: entries(root, ['certifications', 'certificates', 'certs'], certificationEntry),
    languages: entries(root, ['languages', 'language'], languageEntry),
  };
  for (const [key, list] of Object.entries(lists)) {
    if (list.length > 0) (resume as unknown as Record<string, unknown>)[key] = list;
  }
  return resume;
}
