import { describe, expect, it } from 'vitest';
import './builtInTemplates';
import { templateIds, marginKeepingTemplates } from './ids';
import { getTemplateModule, legacyTemplateBuilders, resolveTemplateHtml } from './registry';
import type { ResumeInput } from './types';

const section = (id: string, type: string, sortOrder: number, content: unknown) => ({ id, type, title: `T-${id}`, sortOrder, visible: true, content });

function resume(template: string): ResumeInput {
  return {
    id: 'r',
    title: 't',
    template,
    language: 'en',
    sections: [section('c', 'summary', 3, { text: 'third' }), section('a', 'summary', 1, { text: 'first' }), section('b', 'summary', 2, { text: 'second' })],
  };
}

const handBuilt = ['classic', 'modern', 'minimal', 'professional', 'two-column', 'creative', 'ats', 'academic', 'elegant', 'executive', 'developer', 'designer', 'formal', 'compact', 'euro', 'clean', 'timeline', 'nordic', 'corporate', 'consultant', 'finance', 'medical', 'swiss', 'legal', 'teacher', 'scientist', 'engineer', 'sidebar', 'modern-minimal', 'recruit'];

describe('template registry', () => {
  it('knows the 64 ids and the 21 that keep their margins', () => {
    expect(templateIds).toHaveLength(64);
    expect(new Set(templateIds).size).toBe(64);
    expect(marginKeepingTemplates.size).toBe(21);
    expect([...marginKeepingTemplates].every((id) => (templateIds as readonly string[]).includes(id))).toBe(true);
  });

  it('prints through the module in sort order, and through an older builder in the given order', () => {
    const html = resolveTemplateHtml(resume('classic'));
    expect(html.indexOf('first')).toBeLessThan(html.indexOf('second'));
    expect(html.indexOf('second')).toBeLessThan(html.indexOf('third'));
    legacyTemplateBuilders.set('neon', (input) => input.sections.map((s) => s.id).join(','));
    try {
      expect(resolveTemplateHtml(resume('neon'))).toBe('c,a,b');
    } finally {
      legacyTemplateBuilders.delete('neon');
    }
  });

  it('prints an unknown id in the older classic design, and says so for a known id not built yet', () => {
    const withContacts = { ...resume('no-such-id'), sections: [...resume('no-such-id').sections, section('p', 'personal_info', 0, { fullName: 'N', email: 'n@x.dev' })] };
    const older = resolveTemplateHtml(withContacts);
    expect(older).toContain('<span>n@x.dev</span>');
    expect(older).not.toContain('<svg');
    expect(older.indexOf('third')).toBeLessThan(older.indexOf('first'));
    expect(resolveTemplateHtml({ ...withContacts, template: 'classic' })).toContain('<svg');
    const notBuilt = templateIds.find((id) => !getTemplateModule(id) && !legacyTemplateBuilders.has(id));
    if (notBuilt) expect(() => resolveTemplateHtml(resume(notBuilt))).toThrow(`template "${notBuilt}" is not built yet`);
  });

  it('registers the hand-built members and the twelve engine configurations', () => {
    const built = templateIds.filter((id) => getTemplateModule(id));
    expect(built).toEqual([...handBuilt, 'editorial', 'swiss-grid', 'mono', 'column-lite', 'banner', 'index', 'air', 'serif', 'block-color', 'flow', 'even', 'stackoverflow']);
  });
});
