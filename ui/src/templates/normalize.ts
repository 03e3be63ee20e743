// Turning stored section contents and resumes into the records the templates draw: item lists
// found where older contents kept them, GitHub repositories as projects, sections sorted.
import { canonicalSectionType, type SectionType } from './ids';
import type { Content, PersonalInfo, RenderResume, RenderSection, ResumeInput, ResumeSectionInput } from './types';
import { isRecord, recordsOf, textOf } from './values';

const ITEM_LIST_TYPES = new Set(['work_experience', 'education', 'projects', 'certifications', 'languages', 'github', 'qr_codes', 'custom']);

// `items` itself when it is a list, else the list one level down under `items`.
export function itemList(value: unknown): Content[] {
  if (Array.isArray(value)) return recordsOf(value);
  if (isRecord(value) && Array.isArray(value.items)) return recordsOf(value.items);
  return [];
}

function isChinese(language: string): boolean {
  return language.toLowerCase().startsWith('zh');
}

function starCount(value: unknown): number | null {
  return typeof value === 'number' && value > 0 ? value : null;
}

export function githubItemAsProject(item: Content, lang: string): Content {
  const chinese = isChinese(lang);
  const repoUrl = textOf(item.repoUrl).trim();
  const stars = starCount(item.stars);
  const paragraphs: string[] = [];
  const description = textOf(item.description).trim();
  if (description) paragraphs.push(description);
  const facts: string[] = [];
  if (repoUrl) facts.push(`[${chinese ? '仓库' : 'Repository'}](${repoUrl})`);
  if (stars !== null) facts.push(`★ ${stars.toLocaleString(chinese ? 'zh-CN' : 'en-US')}`);
  if (facts.length > 0) paragraphs.push(facts.join(' · '));
  return {
    ...item,
    name: textOf(item.name),
    url: repoUrl,
    description: paragraphs.join('\n\n'),
    technologies: Array.isArray(item.technologies) ? item.technologies : [],
    highlights: Array.isArray(item.highlights) ? item.highlights : [],
  };
}

export interface NormalizeOptions {
  useProjectLayoutForGitHub?: boolean;
  lang?: string;
}

export function normalizeSectionContent(type: string, content: unknown, options: NormalizeOptions = {}): Content {
  const result: Content = isRecord(content) ? { ...content } : {};
  if (ITEM_LIST_TYPES.has(type)) result.items = itemList(result.items);
  if (type === 'skills') {
    const fromItems = itemList(result.items);
    const categories = itemList(result.categories);
    result.categories = categories;
    if (categories.length === 0 && fromItems.length > 0) {
      result.categories = fromItems;
      delete result.items;
    }
  }
  if (type === 'github') {
    let items = (result.items as Content[]).map((item) => {
      const copy: Content = { ...item };
      delete copy.language;
      if (starCount(copy.stars) === null) delete copy.stars;
      return copy;
    });
    if (options.useProjectLayoutForGitHub) items = items.map((item) => githubItemAsProject(item, options.lang ?? 'en'));
    result.items = items;
  }
  return result;
}

export function githubSectionsAsProjects<T extends { type: string; content: unknown }>(sections: T[], language: string): T[] {
  return sections.map((section) => {
    if (section.type !== 'github') return section;
    const content = isRecord(section.content) ? section.content : {};
    const items = itemList(content.items).map((item) => githubItemAsProject(item, language));
    return { ...section, type: 'projects', content: { ...content, items } };
  });
}

// The resume with every section's content normalised; the section order is kept.
export function withNormalizedContents<R extends ResumeInput>(resume: R): R {
  return {
    ...resume,
    sections: resume.sections.map((section) => ({ ...section, content: normalizeSectionContent(section.type, section.content) })),
  };
}

export function toRenderResume(resume: ResumeInput): RenderResume {
  const sorted = resume.sections
    .map((section, position) => ({ section, position }))
    .sort((a, b) => a.section.sortOrder - b.section.sortOrder || a.position - b.position)
    .map(({ section }) => section);
  const mapped: RenderSection[] = sorted.map((section: ResumeSectionInput) => ({
    id: section.id,
    type: canonicalSectionType(section.type),
    title: section.title,
    visible: section.visible,
    sortOrder: section.sortOrder,
    content: normalizeSectionContent(section.type, section.content),
  }));
  const personal = mapped.find((section) => section.type === 'personal_info');
  const language = textOf(resume.language);
  return {
    id: resume.id,
    title: textOf(resume.title),
    template: textOf(resume.template),
    language,
    themeConfig: isRecord(resume.themeConfig) ? resume.themeConfig : {},
    personalInfo: (personal?.content ?? {}) as PersonalInfo,
    sections: githubSectionsAsProjects(mapped, language).map((section) => ({ ...section, type: section.type as SectionType })),
  };
}

export function isSectionEmpty(section: { type: string; content: unknown }): boolean {
  const content = isRecord(section.content) ? section.content : {};
  if (section.type === 'summary') return !content.text;
  if (section.type === 'skills') {
    const categories = recordsOf(content.categories);
    return categories.length === 0 || categories.every((category) => !Array.isArray(category.skills) || category.skills.length === 0);
  }
  if ('items' in content) return !Array.isArray(content.items) || content.items.length === 0;
  return false;
}

export function visibleSections<T extends { type: string; visible: boolean; content: unknown }>(sections: T[]): T[] {
  return sections.filter((section) => section.visible === true && section.type !== 'personal_info' && !isSectionEmpty(section));
}

export function placesInSidebar(section: { type: string; content: unknown }, sideSet: ReadonlySet<string>): boolean {
  if (section.type === 'custom' && isRecord(section.content) && section.content.placement === 'main') return false;
  return sideSet.has(section.type);
}
