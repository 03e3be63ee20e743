// A resume with every field the user can write, in every section type, holding one text: the
// plain fields one, the fields of the resume's own Markdown-lite another.
import type { Resume, ResumeSection } from '../records/document';
import { CUSTOM_LINK_FIELDS, PERSONAL_TEXT_FIELDS, SECTION_ITEM_SHAPES } from '../records/sectionFields';
import { sectionTypes } from '../templates/ids';
import { sampleResume } from '../export/fixtures/sampleResume';

// Entries of the types sectionFields.ts leaves out, with the fields their forms write.
const OTHER_ITEM_TEXTS: Record<string, readonly string[]> = {
  github: ['name', 'repoUrl', 'description'],
  qr_codes: ['label', 'url'],
  custom: ['title', 'subtitle', 'date', 'description'],
};

// The fields that hold the resume's own Markdown-lite (code, emphasis, http(s) links).
const RICH_FIELDS = new Set([
  'summary.text',
  'work_experience.description',
  'work_experience.highlights',
  'education.highlights',
  'projects.description',
  'projects.highlights',
  'github.description',
  'qr_codes.url',
  'custom.description',
]);

// Each section type's content with every field holding `plain`, or `rich` in a rich field.
export function sectionContent(type: string, plain: string, rich: string): Record<string, unknown> {
  const value = (field: string) => (RICH_FIELDS.has(`${type}.${field}`) ? rich : plain);
  if (type === 'personal_info') {
    return {
      ...Object.fromEntries(PERSONAL_TEXT_FIELDS.map((field) => [field, value(field)])),
      customLinks: [Object.fromEntries(CUSTOM_LINK_FIELDS.map((field) => [field, value(field)]))],
    };
  }
  if (type === 'summary') return { text: value('text') };
  const shape = SECTION_ITEM_SHAPES[type];
  const texts = shape?.texts ?? OTHER_ITEM_TEXTS[type];
  if (texts === undefined) throw new Error(`no fields known for the section type ${type}`);
  const item = {
    ...Object.fromEntries(texts.map((field) => [field, value(field)])),
    ...Object.fromEntries((shape?.lists ?? []).map((field) => [field, [value(field)]])),
  };
  return { [shape?.list ?? 'items']: [item] };
}

export function resumeWith(plain: string, rich: string): Resume {
  const base = sampleResume();
  const sections: ResumeSection[] = sectionTypes.map((type, index) => ({
    ...base.sections[0]!,
    id: `s${index}`,
    type,
    title: plain,
    content: sectionContent(type, plain, rich),
  }));
  return { ...base, title: plain, sections };
}
