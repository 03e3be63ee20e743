import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { sampleResume } from '../testing/sampleResume';
import './builtInTemplates';
import { templateIds } from './ids';
import { toRenderResume, withNormalizedContents } from './normalize';
import { getTemplateModule } from './registry';

// Both twins come from one description; without a photo (whose preview form follows the avatar
// style itself) they must be the same markup once parsed.
function parsed(html: string): string {
  const body = new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').body;
  return body.innerHTML;
}

const built = templateIds.filter((id) => getTemplateModule(id));

describe('template twins', () => {
  it.each(built)('%s draws the same markup in the preview and in print', (id) => {
    const resume = sampleResume(id);
    delete resume.sections[0].content.avatar;
    resume.sections = resume.sections.filter((section) => section.type !== 'qr_codes');
    const render = toRenderResume(withNormalizedContents(resume));
    const module = getTemplateModule(id)!;
    expect(parsed(renderToStaticMarkup(<module.PreviewComponent resume={render} />))).toBe(parsed(module.buildHtml(render)));
  });
});
