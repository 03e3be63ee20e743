// Turns the career profile into resume sections, lays those over a resume's sections, and writes
// resume data into prompt text: how a new resume, the editor's fill and every AI feature take
// over what the user keeps in the profile.
import type { CareerProfile, CareerProfileModule } from '../records/careerProfile';
import { isRecord } from '../editor/sectionContent';
import { PERSONAL_TEXT_FIELDS, SECTION_ITEM_SHAPES } from '../records/sectionFields';

export interface ProfileSection {
  sectionType: string;
  title: string;
  content: Record<string, unknown>;
  moduleId?: string;
}

export interface SectionRecord {
  id: string;
  documentId: string;
  sectionType: string;
  title: string;
  sortOrder: number;
  visible: boolean;
  content: Record<string, unknown>;
  createdAtEpochMs: number;
  updatedAtEpochMs: number;
}

export type MakeId = () => string;

function isFilled(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

function textValue(value: unknown, raw: boolean): string {
  if (typeof value !== 'string') return '';
  return raw ? value : value.trim();
}

function listValue(value: unknown, raw: boolean): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isFilled).map((entry) => (raw ? entry : entry.trim()));
}

export function personalInfoSection(profile: CareerProfile, raw = false): ProfileSection | null {
  const basics = isRecord(profile.basics) ? profile.basics : {};
  const content: Record<string, unknown> = {};
  for (const field of PERSONAL_TEXT_FIELDS) {
    if (isFilled(basics[field])) content[field] = textValue(basics[field], raw);
  }
  const links = Array.isArray(basics.customLinks)
    ? basics.customLinks
        .filter((link) => isRecord(link) && isFilled(link.label) && isFilled(link.url))
        .map((link) => ({ label: textValue(link.label, raw), url: textValue(link.url, raw) }))
    : [];
  if (links.length > 0) content.customLinks = links;
  if (isFilled(basics.avatar)) content.avatar = textValue(basics.avatar, raw);
  return Object.keys(content).length > 0 ? { sectionType: 'personal_info', title: '个人信息', content } : null;
}

function normaliseItem(item: Record<string, unknown>, kind: string, makeId: MakeId, raw: boolean): Record<string, unknown> {
  const normalised: Record<string, unknown> = { ...item, id: isFilled(item.id) ? item.id.trim() : makeId() };
  const shape = SECTION_ITEM_SHAPES[kind];
  if (!shape) return normalised;
  for (const field of shape.texts) normalised[field] = textValue(item[field], raw);
  for (const field of shape.lists) normalised[field] = listValue(item[field], raw);
  if (kind === 'work_experience') normalised.current = item.current === true || !isFilled(item.endDate);
  return normalised;
}

function hasContent(item: Record<string, unknown>): boolean {
  return Object.entries(item).some(
    ([key, value]) => key !== 'id' && key !== 'current' && ((Array.isArray(value) && value.length > 0) || isFilled(value)),
  );
}

export function moduleToSection(module: CareerProfileModule, makeId: MakeId, raw = false): ProfileSection | null {
  if (module.kind === 'summary') {
    if (!isFilled(module.text)) return null;
    return { sectionType: 'summary', title: module.title || '个人简介', content: { text: textValue(module.text, raw) } };
  }
  if (module.kind === 'custom') {
    if (!isFilled(module.text)) return null;
    return {
      sectionType: 'custom',
      title: module.title || '自定义模块',
      moduleId: module.id,
      content: { items: [{ id: makeId(), title: '', description: textValue(module.text, raw) }] },
    };
  }
  const items = (Array.isArray(module.items) ? module.items : [])
    .filter(isRecord)
    .map((item) => normaliseItem(item, module.kind, makeId, raw))
    .filter(hasContent);
  if (items.length === 0) return null;
  const content = module.kind === 'skills' ? { categories: items } : { items };
  return { sectionType: module.kind, title: module.title || module.kind, content };
}

function profileModules(profile: CareerProfile): CareerProfileModule[] {
  return Array.isArray(profile.modules) ? (profile.modules.filter(isRecord) as unknown as CareerProfileModule[]) : [];
}

// Personal details first, then every summary, then the other modules in their stored order.
export function careerProfileToSections(profile: CareerProfile, makeId: MakeId, raw = false): ProfileSection[] {
  const sections: ProfileSection[] = [];
  const basics = personalInfoSection(profile, raw);
  if (basics) sections.push(basics);
  const modules = profileModules(profile);
  const ordered = [...modules.filter((module) => module.kind === 'summary'), ...modules.filter((module) => module.kind !== 'summary')];
  for (const module of ordered) {
    const section = moduleToSection(module, makeId, raw);
    if (section) sections.push(section);
  }
  return sections;
}

export function isCareerProfileEmpty(profile: CareerProfile | null | undefined): boolean {
  return !profile || careerProfileToSections(profile, () => '').length === 0;
}

export const SAVED_PROFILE_NOTE =
  "User's saved career profile. Treat these as verified facts; do not invent different names, schools, companies, or contact details.";

export function savedProfileContext(profile: CareerProfile | null | undefined): Record<string, unknown> {
  if (!profile || isCareerProfileEmpty(profile)) return {};
  let counter = 0;
  const sections = careerProfileToSections(profile, () => `profile-item-${++counter}`).map((section) => ({
    sectionType: section.sectionType,
    title: section.title,
    content: section.sectionType === 'custom' ? { items: section.content.items } : section.content,
  }));
  return { note: SAVED_PROFILE_NOTE, sections: promptSafeValue(sections, 'sections') };
}

export function mergeProfileIntoSections(
  sections: SectionRecord[],
  profile: CareerProfile,
  makeId: MakeId,
  now: number,
): SectionRecord[] {
  const fills = careerProfileToSections(profile, makeId);
  if (fills.length === 0) return sections;
  const result = sections.map((section) => ({ ...section }));
  const used = new Set<number>();
  let nextOrder = sections.reduce((highest, section) => Math.max(highest, section.sortOrder), -1) + 1;
  for (const fill of fills) {
    const index = result.findIndex((section, position) => !used.has(position) && section.sectionType === fill.sectionType);
    if (index >= 0) {
      used.add(index);
      const target = result[index]!;
      if (fill.sectionType === 'personal_info') {
        const content = { ...target.content, ...fill.content };
        if (!isFilled(fill.content.avatar) && typeof target.content.avatar === 'string') content.avatar = target.content.avatar;
        target.content = content;
      } else {
        target.content = fill.content;
      }
      target.updatedAtEpochMs = now;
      continue;
    }
    result.push({
      id: makeId(),
      documentId: sections[0]?.documentId ?? '',
      sectionType: fill.sectionType,
      title: fill.title,
      sortOrder: nextOrder++,
      visible: true,
      content: fill.content,
      createdAtEpochMs: now,
      updatedAtEpochMs: now,
    });
    used.add(result.length - 1);
  }
  return result;
}

const DATA_URL_LENGTH = 256;
const PROMPT_TEXT_LIMIT = 4000;
const DATA_URL = /^data:[a-z0-9.+-]+\/[a-z0-9.+-]+;base64,/i;

function cutText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const characters = Array.from(text);
  return characters.length <= limit ? text : characters.slice(0, limit).join('');
}

// Images would waste the model's context and long texts crowd out the rest, so both shrink
// before any resume data becomes prompt text.
export function promptSafeValue(value: unknown, key = 'binary'): unknown {
  if (typeof value === 'string') {
    if (value.length >= DATA_URL_LENGTH && DATA_URL.test(value)) return `[${key} omitted]`;
    const cut = cutText(value, PROMPT_TEXT_LIMIT);
    return cut === value ? value : `${cut}…`;
  }
  if (Array.isArray(value)) return value.map((element) => promptSafeValue(element, key));
  if (isRecord(value)) {
    return Object.fromEntries(Object.entries(value).map(([name, element]) => [name, promptSafeValue(element, name)]));
  }
  return value;
}

const RESUME_CONTEXT_LIMIT = 60_000;

export function resumeContextJson(value: unknown, indentation = 2): string {
  const text = JSON.stringify(promptSafeValue(value), null, indentation) ?? '';
  const cut = cutText(text, RESUME_CONTEXT_LIMIT);
  return cut === text ? text : `${cut}\n[简历上下文过长，已截断]`;
}
