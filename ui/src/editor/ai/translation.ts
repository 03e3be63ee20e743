// Translation of a resume section by section: the language choice, what each call sends (never
// the photo), how an answer becomes a section again, and the two ways of applying the result.
import { answerValue, holdsContent, type AnswerExpectation } from '../../ai/modelAnswer';
import { OUTPUT_LANGUAGES } from '../../desktop/aiStream';
import type { Resume, ResumeSection } from '../../records/document';

export interface SectionTranslation {
  sourceSectionId: string;
  sectionType: string;
  sortOrder: number;
  title: string;
  content: Record<string, unknown>;
}

export type ApplyMode = 'overwrite' | 'copy';

export function languageLabel(code: string): string {
  return OUTPUT_LANGUAGES.find((language) => language.code === code)?.label ?? code;
}

// Any "zh-…" the resume stores is the one Chinese the translation offers.
export function defaultLanguages(resumeLanguage: string): { source: string; target: string } {
  const source = resumeLanguage.toLowerCase().startsWith('zh') ? 'zh' : resumeLanguage || 'en';
  return { source, target: source === 'zh' ? 'en' : 'zh' };
}

export function canStartTranslation(source: string, target: string): boolean {
  return source !== target;
}

// Fields the model never sees, by section type: the photo is large and nothing to translate.
const WITHHELD_FIELDS: Record<string, readonly string[]> = { personal_info: ['avatar'] };

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function splitWithheld(section: ResumeSection): { sent: Record<string, unknown>; withheld: Record<string, unknown> } {
  const names = WITHHELD_FIELDS[section.type] ?? [];
  const sent: Record<string, unknown> = {};
  const withheld: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(section.content)) {
    if (names.includes(key)) withheld[key] = value;
    else sent[key] = value;
  }
  return { sent, withheld };
}

export function sectionsInOrder(sections: readonly ResumeSection[]): ResumeSection[] {
  return [...sections].sort((first, second) => first.sortOrder - second.sortOrder);
}

export function translationSystemPrompt(sourceLabel: string, targetLabel: string): string {
  return [
    `You are a professional resume translator. Translate the given resume section from ${sourceLabel} to ${targetLabel}.`,
    '',
    'Rules:',
    '- Use professional, resume-appropriate language',
    '- Preserve the exact JSON structure and all field names',
    '- Keep IDs, URLs, emails, phone numbers, and dates unchanged',
    '- Keep technical terms in their standard form when appropriate',
    '- Return a single valid JSON object with keys: sectionId, title, content',
    '- Do not add markdown or code fences',
  ].join('\n');
}

export function translationPrompt(section: ResumeSection): string {
  const payload = { sectionId: section.id, type: section.type, title: section.title, content: splitWithheld(section).sent };
  return `Translate this resume section:\n${JSON.stringify(payload)}`;
}

// An answer without an object content, or with an empty one for a section that holds text, is
// no translation: the section would lose its content when applied.
export function translationAnswer(section: ResumeSection): AnswerExpectation<SectionTranslation> {
  return {
    container: 'object',
    read(answer) {
      const record = answer as Record<string, unknown>;
      if (!isObject(record.content)) return null;
      if (holdsContent(splitWithheld(section).sent) && !holdsContent(record.content)) return null;
      const title = typeof record.title === 'string' && record.title.trim() !== '' ? record.title : section.title;
      return {
        sourceSectionId: section.id,
        sectionType: section.type,
        sortOrder: section.sortOrder,
        title,
        content: { ...record.content, ...splitWithheld(section).withheld },
      };
    },
  };
}

export function readTranslation(section: ResumeSection, answer: string): SectionTranslation {
  return answerValue(answer, translationAnswer(section));
}

// The preview leaves out the withheld fields: they were never translated.
export function previewContent(translation: SectionTranslation): Record<string, unknown> {
  const names = WITHHELD_FIELDS[translation.sectionType] ?? [];
  return Object.fromEntries(Object.entries(translation.content).filter(([key]) => !names.includes(key)));
}

export function previewValues(content: Record<string, unknown>, limit = 8): string[] {
  const values: string[] = [];
  const visit = (value: unknown) => {
    if (values.length >= limit) return;
    if (typeof value === 'string') {
      if (value.trim() !== '') values.push(value);
    } else if (Array.isArray(value)) value.forEach(visit);
    else if (isObject(value)) Object.values(value).forEach(visit);
  };
  visit(content);
  return values.length > 0 ? values : [JSON.stringify(content)];
}

function translated(section: ResumeSection, translation: SectionTranslation | undefined): ResumeSection {
  return translation ? { ...section, title: translation.title, content: translation.content } : section;
}

// Overwriting keeps every section, replacing those that were translated.
export function overwriteWithTranslations(resume: Resume, sections: readonly ResumeSection[], translations: readonly SectionTranslation[], target: string): Resume {
  const byId = new Map(translations.map((translation) => [translation.sourceSectionId, translation]));
  return { ...resume, language: target, sections: sections.map((section) => translated(section, byId.get(section.id))) };
}

export function translatedCopyTitle(title: string, targetLabel: string): string {
  return title.toLowerCase().includes(targetLabel.toLowerCase()) ? title : `${title} (${targetLabel})`;
}

// A duplicate gets new section ids, so translations map onto it by position in sort order.
export function copyWithTranslations(copy: Resume, originalSections: readonly ResumeSection[], translations: readonly SectionTranslation[], target: string): Resume {
  const byId = new Map(translations.map((translation) => [translation.sourceSectionId, translation]));
  const originals = sectionsInOrder(originalSections);
  const positions = new Map(sectionsInOrder(copy.sections).map((section, position) => [section.id, position]));
  const sections = copy.sections.map((section) => {
    const original = originals[positions.get(section.id) ?? -1];
    return translated(section, original ? byId.get(original.id) : undefined);
  });
  return { ...copy, language: target, title: translatedCopyTitle(copy.title, languageLabel(target)), sections };
}
