// Judges one printed page of a generated resume: readable, holding every required fact, at
// least 16 distinct lines of real body text, and filled to 90 % of the printable height.
// Headings, the name and lines that are only contact details do not count as body text.

import type { ThemeMargin } from '../../records/document';
import type { PageTextLayout } from '../pageReading/textLayout';
import { factMatchers, type RenderRichText } from './factMatchers';
import type { GeneratedDocumentInput } from './generatedDocument';
import { countWordChars, normalizePrintedLine, normalizePrintedText } from './printedText';

export type PrintVerdict = 'accepted' | 'short' | 'missing' | 'unreadable' | 'overflow';

export const FILL_RATIO = 0.9;
export const MIN_BODY_LINES = 16;
export const MIN_BODY_LINE_WORD_CHARS = 16;

// What the judge needs of the templates: how facts print, and which templates carry the page
// padding themselves (their pages have no top or bottom margin).
export interface PrintJudgeTemplates {
  renderRichText: RenderRichText;
  marginKeepingTemplates: ReadonlySet<string> | readonly string[];
}

export type PrintJudge = (layout: PageTextLayout, theme: { margin: ThemeMargin }, pageHeight: number) => PrintVerdict;

const FIELD_LABELS =
  /(^|\s)(?:age|political|gender|ethnicity|hometown|marital|experience|education|availability|expected salary|email|phone|wechat|location|web|linkedin|github)\s*:/g;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function personalValues(document: GeneratedDocumentInput): string[] {
  const values: unknown[] = [];
  for (const section of document.sections) {
    if (section.sectionType !== 'personal_info' || !isRecord(section.content)) continue;
    for (const [key, value] of Object.entries(section.content)) {
      if (key === 'avatar') continue;
      if (key === 'customLinks' && Array.isArray(value)) {
        for (const link of value.filter(isRecord)) values.push(link.label, link.url);
      } else {
        values.push(value);
      }
    }
  }
  const normalized = values
    .filter((value): value is string => typeof value === 'string' && value.trim() !== '')
    .map(normalizePrintedLine)
    .filter((value) => value !== '');
  return [...new Set(normalized)].sort((first, second) => second.length - first.length);
}

function headingTexts(document: GeneratedDocumentInput): Set<string> {
  return new Set([...document.sections.map((section) => section.title), document.title, 'Your Name', '姓名'].map(normalizePrintedLine));
}

function marginKeeping(templates: PrintJudgeTemplates, template: string): boolean {
  const ids = templates.marginKeepingTemplates;
  return 'has' in ids ? ids.has(template) : ids.includes(template);
}

export function createPrintJudge(
  document: GeneratedDocumentInput,
  requiredTexts: readonly string[],
  templates: PrintJudgeTemplates,
): PrintJudge {
  const requiredPatterns = requiredTexts
    .map((fact) => factMatchers(fact, templates.renderRichText))
    .filter((patterns) => patterns.length > 0);
  const headings = headingTexts(document);
  const personal = personalValues(document);
  const template = document.template === '' ? 'classic' : document.template;
  const keepsMargins = marginKeeping(templates, template);

  const isBodyText = (line: string): boolean => {
    if (headings.has(line)) return false;
    let rest = line;
    for (const value of personal) rest = rest.split(value).join(' ');
    return countWordChars(rest.replace(FIELD_LABELS, '$1')) >= MIN_BODY_LINE_WORD_CHARS;
  };

  return (layout, theme, pageHeight) => {
    const lines = layout.lines.map((line) => ({ bottom: line.bottom, text: normalizePrintedLine(line.text) }));
    if (!lines.some((line) => countWordChars(line.text) > 0)) return 'unreadable';

    const contentText = normalizePrintedText(layout.textInContentOrder);
    const found = (patterns: RegExp[]) =>
      patterns.some((pattern) => pattern.test(contentText) || lines.some((line) => pattern.test(line.text)));
    if (!requiredPatterns.every(found)) return 'missing';

    const body = lines.filter((line) => Number.isFinite(line.bottom) && isBodyText(line.text));
    const top = keepsMargins ? 0 : theme.margin.top;
    const bottom = keepsMargins ? 0 : theme.margin.bottom;
    const fillLine = top + (pageHeight - top - bottom) * FILL_RATIO;
    const distinctLines = new Set(body.map((line) => line.text)).size;
    const lowest = Math.max(...body.map((line) => line.bottom));
    return distinctLines >= MIN_BODY_LINES && lowest >= fillLine ? 'accepted' : 'short';
  };
}
