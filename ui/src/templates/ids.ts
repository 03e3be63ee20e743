// The template ids in picker order, the templates that carry their own page margins, and the
// section types a template knows.
export const templateIds = [
  'classic', 'modern', 'minimal', 'professional', 'two-column', 'creative', 'ats', 'academic', 'elegant',
  'executive', 'developer', 'designer', 'startup', 'formal', 'infographic', 'compact', 'euro', 'clean', 'bold',
  'timeline', 'nordic', 'corporate', 'consultant', 'finance', 'medical', 'gradient', 'metro', 'material', 'coder',
  'blocks', 'magazine', 'artistic', 'retro', 'neon', 'watercolor', 'swiss', 'japanese', 'berlin', 'luxe', 'rose',
  'architect', 'legal', 'teacher', 'scientist', 'engineer', 'sidebar', 'card', 'zigzag', 'ribbon', 'mosaic',
  'modern-minimal', 'recruit', 'editorial', 'swiss-grid', 'mono', 'column-lite', 'banner', 'index', 'air', 'serif',
  'block-color', 'flow', 'even', 'stackoverflow',
] as const;

export type TemplateId = (typeof templateIds)[number];

const knownIds: ReadonlySet<string> = new Set(templateIds);

export function isTemplateId(id: string): id is TemplateId {
  return knownIds.has(id);
}

// These draw to the paper's edge and space themselves: no theme padding, no page margin.
export const marginKeepingTemplates: ReadonlySet<string> = new Set([
  'modern', 'creative', 'two-column', 'executive', 'developer', 'designer', 'startup', 'infographic', 'compact',
  'bold', 'corporate', 'finance', 'gradient', 'material', 'coder', 'artistic', 'neon', 'berlin', 'engineer',
  'sidebar', 'ribbon',
]);

export const sectionTypes = [
  'personal_info', 'summary', 'work_experience', 'education', 'skills', 'projects', 'certifications', 'languages',
  'github', 'qr_codes', 'custom',
] as const;

export type SectionType = (typeof sectionTypes)[number];

const knownSectionTypes: ReadonlySet<string> = new Set(sectionTypes);

export function canonicalSectionType(type: string): SectionType {
  return knownSectionTypes.has(type) ? (type as SectionType) : 'custom';
}
