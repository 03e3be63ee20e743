// Folding an imported resume into the career profile: filled details overwrite, empty ones never
// wipe what is there, and entries already in a module are not added twice.
import type { CareerProfile, CareerProfileModule } from '../../records/careerProfile';
import { isRecord } from '../../templates/values';
import { PERSONAL_KEYS, type NormalizedResume } from '../normalizeImportedResume';

let importIdCounter = 0;

export function makeProfileImportId(now = Date.now()): string {
  importIdCounter += 1;
  return `profile-import-${now.toString(36)}-${importIdCounter}`;
}

interface SectionRule {
  part: 'workExperience' | 'education' | 'skills' | 'projects' | 'certifications' | 'languages';
  kind: string;
  title: string;
  key: string[];
}

const SECTION_RULES: SectionRule[] = [
  { part: 'workExperience', kind: 'work_experience', title: '工作经历', key: ['company', 'position', 'startDate'] },
  { part: 'education', kind: 'education', title: '教育背景', key: ['institution', 'degree', 'startDate'] },
  { part: 'skills', kind: 'skills', title: '专业技能', key: ['name'] },
  { part: 'projects', kind: 'projects', title: '项目经历', key: ['name'] },
  { part: 'certifications', kind: 'certifications', title: '资格证书', key: ['name', 'issuer'] },
  { part: 'languages', kind: 'languages', title: '语言能力', key: ['language'] },
];

function fieldText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

function keyOf(item: unknown, fields: string[]): string {
  const source = isRecord(item) ? item : {};
  return fields.map((field) => fieldText(source[field])).join('|');
}

function hasContent(module: CareerProfileModule): boolean {
  if ((module.kind === 'summary' || module.kind === 'custom') && typeof module.text === 'string' && module.text.trim() !== '') return true;
  return Array.isArray(module.items) && module.items.length > 0;
}

export function mergeParsedProfile(profile: CareerProfile, parsed: NormalizedResume, now = Date.now()): CareerProfile {
  const basics = { ...profile.basics };
  for (const key of PERSONAL_KEYS) {
    const value = (parsed.personalInfo[key] ?? '').trim();
    if (value !== '') basics[key] = value;
  }
  let modules = [...profile.modules];

  const summary = (parsed.summary ?? '').trim();
  if (summary !== '') {
    const index = modules.findIndex((module) => module.kind === 'summary');
    if (index < 0) modules.push({ id: makeProfileImportId(now), kind: 'summary', title: '个人简介', text: summary, items: [] });
    else if (fieldText(modules[index].text).trim() === '') modules[index] = { ...modules[index], text: summary };
  }

  for (const rule of SECTION_RULES) {
    const incoming = (parsed[rule.part] ?? []).map((entry) => ({ id: makeProfileImportId(now), ...entry }));
    if (incoming.length === 0) continue;
    const index = modules.findIndex((module) => module.kind === rule.kind);
    if (index < 0) {
      modules.push({ id: makeProfileImportId(now), kind: rule.kind, title: rule.title, text: '', items: incoming });
      continue;
    }
    const items: unknown[] = Array.isArray(modules[index].items) ? [...(modules[index].items as unknown[])] : [];
    const seen = new Set(items.map((item) => keyOf(item, rule.key)));
    for (const entry of incoming) {
      const key = keyOf(entry, rule.key);
      if (key !== '' && seen.has(key)) continue;
      seen.add(key);
      items.push(entry);
    }
    modules[index] = { ...modules[index], items };
  }

  modules = modules.filter(hasContent);
  return { ...profile, basics, modules, updatedAtEpochMs: now };
}
