import { describe, expect, it } from 'vitest';
import { githubItemAsProject, isSectionEmpty, normalizeSectionContent, placesInSidebar, toRenderResume, visibleSections } from './normalize';

describe('normalizeSectionContent', () => {
  it.each([
    ['work_experience', 'not an object', { items: [] }],
    ['education', { items: { items: [{ id: 'a' }, 3] } }, { items: [{ id: 'a' }] }],
    ['custom', { items: [null, { id: 'b' }, 'x'], placement: 'main' }, { items: [{ id: 'b' }], placement: 'main' }],
    ['skills', { items: [{ id: 'k' }] }, { categories: [{ id: 'k' }] }],
    ['skills', { categories: [{ id: 'c' }], items: [{ id: 'k' }] }, { categories: [{ id: 'c' }], items: [{ id: 'k' }] }],
    ['github', { items: [{ name: 'r', language: 'Go', stars: 0 }, { name: 's', stars: 5 }] }, { items: [{ name: 'r' }, { name: 's', stars: 5 }] }],
    ['summary', { text: 't' }, { text: 't' }],
  ])('%s %j', (type, content, expected) => {
    expect(normalizeSectionContent(type, content)).toEqual(expected);
  });

  it('does not change the content it was given', () => {
    const content = { items: { items: [{ id: 'a' }] } };
    normalizeSectionContent('projects', content);
    expect(content).toEqual({ items: { items: [{ id: 'a' }] } });
  });
});

describe('githubItemAsProject', () => {
  it('trims the repository link and appends the repository paragraph', () => {
    const project = githubItemAsProject({ name: 'kit', repoUrl: '  https://github.com/a/kit ', description: 'A kit.', stars: 1234 }, 'en');
    expect(project.url).toBe('https://github.com/a/kit');
    expect(project.description).toBe('A kit.\n\n[Repository](https://github.com/a/kit) · ★ 1,234');
    expect(project.technologies).toEqual([]);
  });

  it('writes the Chinese label and leaves out absent stars', () => {
    expect(githubItemAsProject({ repoUrl: 'https://g.dev/x' }, 'zh-CN').description).toBe('[仓库](https://g.dev/x)');
  });
});

describe('toRenderResume', () => {
  const section = (id: string, type: string, sortOrder: number, content: unknown = {}) => ({ id, type, title: id, sortOrder, visible: true, content });

  it('sorts stably, maps unknown types to custom and turns GitHub sections into projects', () => {
    const render = toRenderResume({
      id: 'r',
      title: 't',
      template: 'classic',
      language: 'en',
      sections: [
        section('c', 'odd_type', 3, { items: [] }),
        section('a', 'personal_info', 1, { fullName: 'N' }),
        section('g', 'github', 2, { items: [{ name: 'repo', repoUrl: 'https://g.dev/r', language: 'Go' }] }),
        section('b', 'summary', 1, { text: 'x' }),
      ],
    });
    expect(render.sections.map((s) => [s.id, s.type])).toEqual([
      ['a', 'personal_info'],
      ['b', 'summary'],
      ['g', 'projects'],
      ['c', 'custom'],
    ]);
    expect(render.personalInfo).toEqual({ fullName: 'N' });
    expect((render.sections[2].content.items as Record<string, unknown>[])[0]).not.toHaveProperty('language');
  });
});

describe('emptiness and placement', () => {
  it.each([
    [{ type: 'summary', content: {} }, true],
    [{ type: 'summary', content: { text: 'x' } }, false],
    [{ type: 'skills', content: { categories: [{ skills: [] }] } }, true],
    [{ type: 'skills', content: { categories: [{ skills: ['a'] }] } }, false],
    [{ type: 'projects', content: { items: 'x' } }, true],
    [{ type: 'custom', content: {} }, false],
  ])('isSectionEmpty %j', (section, empty) => {
    expect(isSectionEmpty(section)).toBe(empty);
  });

  it('keeps visible, non-empty sections other than the personal details', () => {
    const kept = visibleSections([
      { id: 1, type: 'personal_info', visible: true, content: {} },
      { id: 2, type: 'summary', visible: false, content: { text: 'x' } },
      { id: 3, type: 'summary', visible: true, content: { text: 'x' } },
    ]);
    expect(kept.map((s) => s.id)).toEqual([3]);
  });

  it('keeps a custom section placed in the main column out of the side', () => {
    const side = new Set(['skills', 'custom']);
    expect(placesInSidebar({ type: 'custom', content: { placement: 'main' } }, side)).toBe(false);
    expect(placesInSidebar({ type: 'custom', content: {} }, side)).toBe(true);
    expect(placesInSidebar({ type: 'summary', content: {} }, side)).toBe(false);
  });
});
