import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { sampleResume } from '../testing/sampleResume';
import './builtInTemplates';
import { templateIds } from './ids';
import { toRenderResume, withNormalizedContents } from './normalize';
import { getTemplateModule } from './registry';

// Both twins come from one description; without a photo (whose preview form follows the avatar
// style itself) they must be the same markup once parsed.
function parsed(html: string, id: string): string {
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').body;
  if (cardInPreview.has(id)) {
    const root = body.firstElementChild as HTMLElement;
    root.style.background = '';
    root.firstElementChild!.removeAttribute('style');
  }
  return body.innerHTML;
}

// These show the page as a card on a grey ground in the preview; printed, the card is the
// white page itself. Only the ground's colour and the card's corners and shadow differ.
const cardInPreview = new Set(['modern-minimal']);

const built = templateIds.filter((id) => getTemplateModule(id));

describe('template twins', () => {
  it.each(built)('%s draws the same markup in the preview and in print', (id) => {
    const resume = sampleResume(id);
    delete resume.sections[0].content.avatar;
    resume.sections = resume.sections.filter((section) => section.type !== 'qr_codes');
    const render = toRenderResume(withNormalizedContents(resume));
    const module = getTemplateModule(id)!;
    expect(parsed(renderToStaticMarkup(<module.PreviewComponent resume={render} />), id)).toBe(parsed(module.buildHtml(render), id));
  });
});
