import { renderToStaticMarkup } from 'react-dom/server';
import { createElement } from 'react';
import { describe, expect, it } from 'vitest';
import { sampleResume } from '../../testing/sampleResume';
import '../builtInTemplates';
import { templateIds } from '../ids';
import { getTemplateModule, legacyTemplateBuilders, legacyTemplatePreviews } from '../registry';
import { labelsFor } from '../labels';
import { dateRange, plainFacts } from './olderParts';

function parsed(html: string): string {
  return new DOMParser().parseFromString(`<body>${html}</body>`, 'text/html').body.innerHTML;
}

const olderIds = templateIds.filter((id) => id !== 'classic' && !getTemplateModule(id) && legacyTemplateBuilders.has(id));

describe('older pairs', () => {
  // The photo follows the avatar style in the preview only, and multi-line rich text keeps the
  // older list style there; without both the two forms must be the same markup.
  it.each(olderIds)('%s draws the same markup in the preview and in print', (id) => {
    const resume = sampleResume(id);
    delete resume.sections[0].content.avatar;
    resume.sections = resume.sections.filter((section) => section.type !== 'qr_codes');
    const work = resume.sections.find((section) => section.type === 'work_experience')!;
    (work.content.items as { description: string }[])[0].description = 'Led the settlement service rewrite';
    const Preview = legacyTemplatePreviews.get(id)!;
    expect(parsed(renderToStaticMarkup(createElement(Preview, { resume })))).toBe(parsed(legacyTemplateBuilders.get(id)!(resume)));
  });

  it.each([
    ['2020-01', '2021-02', false, '2020-01 – 2021-02'],
    ['2020-01', '', true, '2020-01 – Present'],
    ['2020-01', '', false, '2020-01 – '],
    ['', '2021-02', false, ' – 2021-02'],
    ['', '', false, ''],
  ])('dates %s to %s (current %s) read "%s"', (start, end, current, expected) => {
    expect(dateRange(start, end, current, ' – ', labelsFor('en'))).toBe(expected);
  });

  it('lists the plain facts in order, with LinkedIn and GitHub prefixed where asked, then the extras', () => {
    const pi = { email: 'a@example.com', age: '30', github: 'gh', linkedin: 'in', expectedSalary: '20k', customLinks: [{ label: 'Blog', url: 'blog.example.com' }] };
    expect(plainFacts(pi, { prefixes: true })).toEqual(['30', 'a@example.com', 'LinkedIn: in', 'GitHub: gh', '20k', 'Blog: blog.example.com']);
    expect(plainFacts(pi)).toEqual(['30', 'a@example.com', 'in', 'gh', '20k', 'Blog: blog.example.com']);
  });
});
