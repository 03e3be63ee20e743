import { describe, expect, it } from 'vitest';
import '../builtInTemplates';
import { toRenderResume } from '../normalize';
import { getTemplateModule } from '../registry';
import type { ResumeInput } from '../types';

const summaries = (count: number) =>
  Array.from({ length: count }, (_, index) => ({ id: `s${index}`, type: 'summary', title: `Block ${index}`, sortOrder: index, visible: true, content: { text: `text ${index}` } }));

function render(template: string, extra: Partial<ResumeInput> = {}): string {
  const resume: ResumeInput = { id: 'r', title: 't', template, language: 'en', sections: summaries(4), ...extra };
  return getTemplateModule(template)!.buildHtml(toRenderResume(resume));
}

function numbers(html: string): string[] {
  return [...html.matchAll(/line-height:1">(\d\d)</g)].map((match) => match[1]);
}

describe('layout engine configurations', () => {
  it('follows the theme accent and falls back to the member’s own', () => {
    const work = [{ id: 'w', type: 'work_experience', title: 'Work', sortOrder: 0, visible: true, content: { items: [{ position: 'P', company: 'Co' }] } }];
    expect(render('editorial', { sections: work, themeConfig: { accentColor: '#0a0b0c' } })).toContain('color:#0a0b0c;margin:1px 0 0">Co');
    expect(render('editorial', { sections: work })).toContain('color:#b91c1c;margin:1px 0 0">Co');
    expect(render('editorial', { sections: work, themeConfig: { accentColor: 'red;background:url(x)' } })).toContain('color:#b91c1c;margin:1px 0 0">Co');
  });

  it('numbers swiss-grid headings in order and deals block-color positions by column', () => {
    expect(numbers(render('swiss-grid'))).toEqual(['01', '02', '03', '04']);
    const blockColor = render('block-color', { sections: summaries(4) });
    expect(blockColor.indexOf('Block 0')).toBeLessThan(blockColor.indexOf('Block 2'));
    expect(blockColor.indexOf('Block 2')).toBeLessThan(blockColor.indexOf('Block 1'));
  });

  it('starts column-lite’s main column at position 0 without side sections and after them with some', () => {
    const indexLike = (html: string) => [...html.matchAll(/Block (\d)/g)].map((match) => match[1]);
    expect(indexLike(render('column-lite'))).toEqual(['0', '1', '2', '3']);
    const skills = { id: 'k', type: 'skills', title: 'Skills', sortOrder: 9, visible: true, content: { categories: [{ name: 'A', skills: ['x'] }] } };
    const html = render('column-lite', { sections: [...summaries(2), skills] });
    expect(html).toContain('width:188px');
    expect(html.indexOf('Skills')).toBeLessThan(html.indexOf('Block 0'));
  });

  it('joins flow’s timeline on work entries and leaves education without a marker', () => {
    const sections = [
      { id: 'w', type: 'work_experience', title: 'Work', sortOrder: 0, visible: true, content: { items: [{ position: 'A' }, { position: 'B' }] } },
      { id: 'e', type: 'education', title: 'Edu', sortOrder: 1, visible: true, content: { items: [{ institution: 'U' }] } },
    ];
    const html = render('flow', { sections });
    expect(html.match(/bottom:-12px/g)).toHaveLength(2);
  });

  it('draws an all-bullet summary as the member’s bullets and a plain one as text', () => {
    const summary = (text: string) => [{ id: 's', type: 'summary', title: 'S', sortOrder: 0, visible: true, content: { text } }];
    expect(render('mono', { sections: summary('- a\n- b') })).toMatch(/<ul style="list-style:none[^"]*"><li/);
    expect(render('mono', { sections: summary('plain') })).toContain('line-height:1.65">plain');
  });

  it('locks mono to the monospace stack above the theme rules', () => {
    const html = render('mono');
    expect(html).toContain('.tpl-mono-lock.tpl-mono-lock.tpl-mono-lock, .tpl-mono-lock.tpl-mono-lock.tpl-mono-lock p,');
    expect(html).toContain("font-family: 'JetBrains Mono', 'WenQuanYi Micro Hei Mono', monospace !important;");
  });

  it('never links a project to anything but a web or mail address', () => {
    const project = (url: string) => [{ id: 'p', type: 'projects', title: 'P', sortOrder: 0, visible: true, content: { items: [{ name: 'n', url }] } }];
    expect(render('banner', { sections: project('https://ok.dev') })).toContain('href="https://ok.dev"');
    expect(render('banner', { sections: project('javascript:alert(1)') })).not.toContain('href=');
  });
});
