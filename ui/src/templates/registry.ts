// The template modules by id, the older per-id renderers, and the choice of renderer when a
// resume is printed.
import type { ComponentType } from 'react';
import { isTemplateId } from './ids';
import { githubSectionsAsProjects, toRenderResume, withNormalizedContents } from './normalize';
import type { ResumeInput, TemplateModule } from './types';

const modules = new Map<string, TemplateModule>();

export function registerTemplateModule(module: TemplateModule): void {
  modules.set(module.id, module);
}

export function getTemplateModule(id: string): TemplateModule | undefined {
  return modules.get(id);
}

export type LegacyTemplateBuilder = (resume: ResumeInput) => string;
export type LegacyTemplatePreview = ComponentType<{ resume: ResumeInput }>;

// The older pairs of the ids without a module, and the older classic pair that draws ids
// nothing else knows. They are filled by the modules that define them. A known id whose pair
// is not built yet does not fall back to the older classic design: that would print a design
// the user did not choose.
export const legacyTemplateBuilders = new Map<string, LegacyTemplateBuilder>();
export const legacyTemplatePreviews = new Map<string, LegacyTemplatePreview>();
export const OLDER_CLASSIC_KEY = 'classic';

export class TemplateNotBuiltError extends Error {
  constructor(templateId: string) {
    super(`template "${templateId}" is not built yet`);
    this.name = 'TemplateNotBuiltError';
  }
}

export function legacyBuilderFor(templateId: string): LegacyTemplateBuilder | undefined {
  return legacyTemplateBuilders.get(templateId) ?? (isTemplateId(templateId) ? undefined : legacyTemplateBuilders.get(OLDER_CLASSIC_KEY));
}

export function legacyPreviewFor(templateId: string): LegacyTemplatePreview | undefined {
  return legacyTemplatePreviews.get(templateId) ?? (isTemplateId(templateId) ? undefined : legacyTemplatePreviews.get(OLDER_CLASSIC_KEY));
}

// The body HTML of a resume in its template.
export function resolveTemplateHtml(resume: ResumeInput): string {
  const copy = withNormalizedContents(resume);
  const module = getTemplateModule(copy.template);
  if (module) return module.buildHtml(toRenderResume(copy));
  const builder = legacyBuilderFor(copy.template);
  if (!builder) throw new TemplateNotBuiltError(copy.template);
  return builder({ ...copy, sections: githubSectionsAsProjects(copy.sections, copy.language) });
}
