// Turns the career profile into resume sections, and lays those over a resume's sections: how
// a new resume and the editor's fill take over what the user keeps in the profile.
import type { CareerProfile } from '../records/careerProfile';
import { isRecord } from '../editor/sectionContent';

export interface ProfileSection {
  sectionType: string;
  title: string;
  content: Record<string, unknown>;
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

const ITEM_KINDS = new Set(['work_experience', 'education', 'projects', 'certifications', 'languages']);

function isFilled(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

function personalInfo(basics: Record<string, unknown>): Record<string, unknown> | null {
  const content: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(basics)) {
    if (key === 'customLinks' || key === 'avatar') continue;
    if (isFilled(value)) content[key] = value;
  }
  const links = Array.isArray(basics.customLinks)
    ? basics.customLinks.filter((link) => isRecord(link) && isFilled(link.label) && isFilled(link.url)).map((link) => ({ label: link.label, url: link.url }))
    : [];
  if (links.length > 0) content.customLinks = links;
  if (isFilled(basics.avatar)) content.avatar = basics.avatar;
  return Object.keys(content).length > 0 ? content : null;
}

function withIds(items: unknown, makeId: () => string): Record<string, unknown>[] {
  if (!Array.isArray(items)) return [];
  return items.filter(isRecord).map((item) => ({ ...item, id: isFilled(item.id) ? item.id : makeId() }));
}

function moduleSection(module: CareerProfile['modules'][number], makeId: () => string): ProfileSection | null {
  const title = module.title || module.kind;
  if (module.kind === 'summary') return isFilled(module.text) ? { sectionType: 'summary', title, content: { text: module.text } } : null;
  if (ITEM_KINDS.has(module.kind)) {
    const items = withIds(module.items, makeId);
    return items.length > 0 ? { sectionType: module.kind, title, content: { items } } : null;
  }
  if (module.kind === 'skills') {
    const categories = withIds(module.items, makeId).map((item) => ({
      id: item.id,
      name: typeof item.name === 'string' ? item.name : '',
      skills: Array.isArray(item.skills) ? item.skills.filter((skill) => typeof skill === 'string') : [],
    }));
    return categories.length > 0 ? { sectionType: 'skills', title, content: { categories } } : null;
  }
  // Custom modules, and kinds this interface does not know, carry their text.
  return isFilled(module.text) ? { sectionType: 'custom', title, content: { items: [{ id: makeId(), title: '', description: module.text }] } } : null;
}

export function careerProfileToSections(profile: CareerProfile, makeId: () => string): ProfileSection[] {
  const sections: ProfileSection[] = [];
  const basics = isRecord(profile.basics) ? personalInfo(profile.basics) : null;
  if (basics) sections.push({ sectionType: 'personal_info', title: '个人信息', content: basics });
  const modules = Array.isArray(profile.modules) ? profile.modules.filter(isRecord) as CareerProfile['modules'] : [];
  const ordered = [...modules.filter((module) => module.kind === 'summary'), ...modules.filter((module) => module.kind !== 'summary')];
  for (const module of ordered) {
    const section = moduleSection(module, makeId);
    if (section) sections.push(section);
  }
  return sections;
}

export function isCareerProfileEmpty(profile: CareerProfile | null | undefined): boolean {
  return !profile || careerProfileToSections(profile, () => '').length === 0;
}

export function applyCareerProfileToSections(
  sections: SectionRecord[],
  profile: CareerProfile,
  makeId: () => string,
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
        if (!isFilled(fill.content.avatar) && isFilled(target.content.avatar)) content.avatar = target.content.avatar;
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
