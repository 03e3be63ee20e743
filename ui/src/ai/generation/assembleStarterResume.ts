// Builds the starter or incremental resume from the saved profile. The program, not the model,
// decides what the resume holds: the model's summary survives only in sentences that repeat
// saved text, and its skills only sort the saved and typed ones.
import { makeClientId } from '../../editor/ids';
import { isRecord } from '../../editor/sectionContent';
import { jobKeywords, keywordRelevance, sortByRelevance } from '../../print/budget/relevance';
import { careerProfileToSections, type MakeId } from '../../profile/profileSections';
import {
  defaultThemeJson,
  isChineseLanguage,
  normaliseSkill,
  resumeTitleFor,
  starterTemplate,
  type GeneratedResume,
  type GeneratedSection,
  type ResumeGenerationRequest,
} from './generatedResume';

// What the assembly takes from a model answer.
export interface AnswerDigest {
  summary: string;
  skills: string[];
}

const MAX_INCREMENTAL_CATEGORIES = 6;

function strings(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];
}

function categorySkills(categories: unknown): string[] {
  return Array.isArray(categories) ? categories.filter(isRecord).flatMap((category) => strings(category.skills)) : [];
}

export function fullAnswerDigest(answer: unknown): AnswerDigest {
  const root = isRecord(answer) ? answer : {};
  const sections = Array.isArray(root.sections) ? root.sections.filter(isRecord) : [];
  const contentOf = (section: Record<string, unknown>) => (isRecord(section.content) ? section.content : {});
  const summarySection = sections.find((section) => section.sectionType === 'summary');
  const summaryText = summarySection ? contentOf(summarySection).text : undefined;
  const summary = typeof root.summary === 'string' ? root.summary : typeof summaryText === 'string' ? summaryText : '';
  const skills = [
    ...categorySkills(root.skills),
    ...sections.filter((section) => section.sectionType === 'skills').flatMap((section) => categorySkills(contentOf(section).categories)),
  ];
  return { summary, skills };
}

export interface IncrementalCategory {
  name?: string;
  skills: string[];
}

export function incrementalCategories(answer: unknown): IncrementalCategory[] {
  const root = isRecord(answer) ? answer : {};
  const entries = Array.isArray(root.skills) ? root.skills.filter(isRecord) : [];
  return entries
    .map((entry) => {
      const skills = strings(entry.skills).map((skill) => skill.trim()).filter((skill) => skill !== '');
      return typeof entry.name === 'string' ? { name: entry.name.trim(), skills } : { skills };
    })
    .filter((entry) => entry.skills.length > 0)
    .slice(0, MAX_INCREMENTAL_CATEGORIES);
}

export function incrementalAnswerDigest(answer: unknown): AnswerDigest {
  const root = isRecord(answer) ? answer : {};
  return {
    summary: typeof root.summary === 'string' ? root.summary.trim() : '',
    skills: incrementalCategories(answer).flatMap((category) => category.skills),
  };
}

export function splitSummarySentences(text: string): string[] {
  return text
    .split(/(?<=[。！？.!?])\s+|(?<=[。！？])|\n/)
    .map((sentence) => sentence.trim())
    .filter((sentence) => sentence !== '');
}

// A sentence repeats saved text when it matches apart from its final stop.
const sentenceKey = (sentence: string) => sentence.normalize('NFKC').trim().replace(/[。.!?！？]+$/, '');

function isFilled(value: unknown): boolean {
  return (typeof value === 'string' && value.trim() !== '') || typeof value === 'number';
}

function fillPersonalInfo(section: GeneratedSection, request: ResumeGenerationRequest): GeneratedSection {
  const content = { ...section.content };
  if (!isFilled(content.jobTitle) && isFilled(request.jobTitle)) content.jobTitle = request.jobTitle;
  if (!isFilled(content.yearsOfExperience) && isFilled(request.yearsOfExperience)) content.yearsOfExperience = String(request.yearsOfExperience);
  return { ...section, content };
}

function orderSkills(
  sections: GeneratedSection[],
  digest: AnswerDigest,
  typedSkills: readonly string[],
  keywords: readonly string[],
  chinese: boolean,
  makeId: MakeId,
): GeneratedSection[] {
  const answerOrder = new Map<string, number>();
  digest.skills.forEach((skill, position) => {
    const key = normaliseSkill(skill);
    if (!answerOrder.has(key)) answerOrder.set(key, position);
  });
  const seen = new Set<string>();
  const unseen = (skill: string) => {
    const key = normaliseSkill(skill);
    if (key === '' || seen.has(key)) return false;
    seen.add(key);
    return true;
  };
  const sortSkills = (skills: string[]) =>
    skills
      .map((skill) => ({ skill, position: answerOrder.get(normaliseSkill(skill)) ?? Number.POSITIVE_INFINITY, relevance: keywordRelevance(skill, keywords) }))
      .sort((first, second) => first.position - second.position || second.relevance - first.relevance)
      .map(({ skill }) => skill);

  const firstSkills = sections.findIndex((section) => section.sectionType === 'skills');
  const withCategories = sections.map((section) => {
    if (section.sectionType !== 'skills') return section;
    const categories = (Array.isArray(section.content.categories) ? section.content.categories : [])
      .filter(isRecord)
      .map((category) => ({ ...category, skills: strings(category.skills).filter(unseen) }))
      .filter((category) => category.skills.length > 0);
    return { ...section, content: { ...section.content, categories } };
  });
  return withCategories.map((section, position) => {
    if (section.sectionType !== 'skills') return section;
    const categories = [...(section.content.categories as Record<string, unknown>[])];
    if (position === firstSkills) {
      const typed = typedSkills.map((skill) => skill.trim()).filter(unseen);
      if (typed.length > 0) categories.push({ id: makeId(), name: chinese ? '已填写技能' : 'Skills', skills: typed });
    }
    const ordered = sortByRelevance(categories, keywords).map((category) => ({ ...category, skills: sortSkills(category.skills as string[]) }));
    return { ...section, content: { ...section.content, categories: ordered } };
  });
}

const EXPERIENCE_TYPES = new Set(['work_experience', 'projects']);

function orderListSections(sections: GeneratedSection[], keywords: readonly string[], experience: string[]): GeneratedSection[] {
  return sections.map((section) => {
    if (!Array.isArray(section.content.items)) return section;
    const items = sortByRelevance(section.content.items, keywords).map((item) => {
      if (!EXPERIENCE_TYPES.has(section.sectionType) || !isRecord(item)) return item;
      if (typeof item.description === 'string') experience.push(item.description);
      if (!Array.isArray(item.highlights)) return item;
      const highlights = sortByRelevance(item.highlights, keywords);
      experience.push(...strings(highlights));
      return { ...item, highlights };
    });
    return { ...section, content: { ...section.content, items } };
  });
}

function chooseSummary(sections: GeneratedSection[], digest: AnswerDigest, experience: readonly string[], keywords: readonly string[], chinese: boolean) {
  const index = sections.findIndex((section) => section.sectionType === 'summary');
  if (index < 0) return sections;
  const current = typeof sections[index]!.content.text === 'string' ? (sections[index]!.content.text as string) : '';
  const saved = new Set([current, ...experience].flatMap(splitSummarySentences).map(sentenceKey));
  const survivors = splitSummarySentences(digest.summary).filter((sentence) => saved.has(sentenceKey(sentence)));
  if (survivors.length === 0) return sections;
  const text = sortByRelevance(survivors, keywords).slice(0, 3).join(chinese ? '' : ' ');
  return sections.map((section, position) => (position === index ? { ...section, content: { ...section.content, text } } : section));
}

// Locked content goes in as the very object the caller passed, which is how the fitting later
// recognises the sections it must not touch.
function placeLockedSections(sections: GeneratedSection[], request: ResumeGenerationRequest): GeneratedSection[] {
  const result = [...sections];
  const taken = new Set<number>();
  for (const locked of request.lockedSections) {
    const free = (section: GeneratedSection, position: number) => !taken.has(position) && section.sectionType === locked.sectionType;
    let index = result.findIndex((section, position) => free(section, position) && section.title.trim() === locked.title.trim());
    if (index < 0 && locked.sectionType !== 'custom') index = result.findIndex(free);
    if (index < 0) {
      result.push({ sectionType: locked.sectionType, title: locked.title, sortOrder: result.length, visible: true, content: locked.content });
      index = result.length - 1;
    } else {
      result[index] = { ...result[index]!, content: locked.content };
    }
    taken.add(index);
  }
  return result;
}

export function assembleStarterResume(request: ResumeGenerationRequest, digest: AnswerDigest, makeId: MakeId = makeClientId): GeneratedResume {
  const chinese = isChineseLanguage(request.language);
  const keywords = request.jobContext ? jobKeywords(request.jobContext) : [];
  const template = request.template || 'modern';
  let sections: GeneratedSection[] = starterTemplate(request.jobTitle, request.language, template).sections as GeneratedSection[];

  const replaced = new Set<number>();
  for (const profileSection of request.profile ? careerProfileToSections(request.profile, makeId) : []) {
    const index = sections.findIndex((section, position) => !replaced.has(position) && section.sectionType === profileSection.sectionType);
    if (index >= 0) {
      sections[index] = { ...sections[index]!, content: profileSection.content };
      replaced.add(index);
    } else {
      sections.push({ sectionType: profileSection.sectionType, title: profileSection.title, sortOrder: sections.length, visible: true, content: profileSection.content });
      replaced.add(sections.length - 1);
    }
  }
  sections = sections.map((section) => (section.sectionType === 'personal_info' ? fillPersonalInfo(section, request) : section));
  sections = orderSkills(sections, digest, request.skills, keywords, chinese, makeId);
  const experience: string[] = [];
  sections = orderListSections(sections, keywords, experience);
  sections = chooseSummary(sections, digest, experience, keywords, chinese);
  sections = placeLockedSections(sections, request);

  return {
    title: resumeTitleFor(request.jobTitle, request.language),
    template,
    language: request.language,
    targetJobTitle: request.jobContext?.title || request.jobTitle,
    targetCompany: request.jobContext?.company || null,
    themeJson: defaultThemeJson(),
    sections: sections.map((section, position) => ({ ...section, sortOrder: position })),
  };
}
