// The gallery's catalogue: the categories that group every template id, and the text key of
// each template's display name.
import { templateIds } from '../../templates/ids';

export interface TemplateCategory {
  id: string;
  titleKey: string;
  descriptionKey: string;
  templates: readonly string[];
}

const categoryKeyNames: Record<string, string> = {
  'ats-general': 'atsGeneral',
  'tech-engineering': 'techEngineering',
  'business-consulting': 'businessConsulting',
  'academic-research': 'academicResearch',
  'medical-legal': 'medicalLegal',
};

function category(id: string, templates: readonly string[]): TemplateCategory {
  const key = categoryKeyNames[id] ?? id;
  return { id, titleKey: `templates.matrix.${key}.title`, descriptionKey: `templates.matrix.${key}.description`, templates };
}

export const templateCategories: readonly TemplateCategory[] = [
  category('ats-general', ['recruit', 'ats', 'minimal', 'classic', 'clean', 'formal', 'mono', 'air']),
  category('tech-engineering', ['modern-minimal', 'developer', 'coder', 'engineer']),
  category('business-consulting', ['consultant', 'professional', 'corporate', 'finance', 'swiss', 'swiss-grid']),
  category('academic-research', ['academic', 'teacher', 'scientist', 'serif']),
  category('medical-legal', ['medical', 'legal']),
  category('executive', ['executive', 'luxe']),
  category('creative', ['designer', 'creative', 'artistic', 'magazine', 'watercolor', 'editorial', 'block-color']),
  category('dense', ['compact', 'two-column', 'sidebar', 'blocks', 'column-lite']),
  category('visual', [
    'modern', 'elegant', 'startup', 'infographic', 'euro', 'bold', 'timeline', 'nordic', 'gradient', 'metro', 'material',
    'berlin', 'japanese', 'rose', 'architect', 'card', 'zigzag', 'ribbon', 'mosaic', 'retro', 'neon', 'banner', 'index',
    'flow', 'even', 'stackoverflow',
  ]),
];

export const templateCount = templateCategories.reduce((total, entry) => total + entry.templates.length, 0);

function pascalCase(id: string): string {
  return id
    .split('-')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1))
    .join('');
}

export const templateNameKeys: Readonly<Record<string, string>> = Object.fromEntries(
  templateIds.map((id) => [id, id === 'stackoverflow' ? 'dashboard.templateStackOverflow' : `dashboard.template${pascalCase(id)}`]),
);

// The display name of a template; an id this build does not know (a resume from a newer
// version, say) is shown under the name of the classic template it is drawn with.
export function templateDisplayName(id: string, t: (key: string) => string): string {
  return t(templateNameKeys[id] ?? templateNameKeys.classic);
}
