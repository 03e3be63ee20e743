// A template module from one markup description: the preview draws it as React elements, the
// print path writes it as HTML text.
import { toHtml, toReact, type MarkupNode } from '../markup';
import type { RenderResume, TemplateModule } from '../types';

// The few places where the twins differ on purpose: the preview's photo follows the avatar
// style itself, the printed one is restyled by the print document's rules.
export type RenderForm = 'preview' | 'print';

export type TemplateDrawing = (resume: RenderResume, form: RenderForm) => MarkupNode;

export function defineTemplateModule(id: string, name: string, draw: TemplateDrawing): TemplateModule {
  function PreviewComponent({ resume }: { resume: RenderResume }) {
    return toReact(draw(resume, 'preview'));
  }
  PreviewComponent.displayName = `${name}TemplatePreview`;
  return { id, name, PreviewComponent, buildHtml: (resume) => toHtml(draw(resume, 'print')) };
}
