// A small resume for the dialogs' tests: one of each kind of section the AI features touch.
import type { Resume, ResumeSection } from '../../records/document';
import { defaultThemeConfig } from '../../records/document';

const at = '2026-01-02T03:04:05.000Z';

export function testSection(id: string, type: string, title: string, content: Record<string, unknown>, sortOrder: number): ResumeSection {
  return { id, resumeId: 'doc-1', type, title, sortOrder, visible: true, content, createdAt: at, updatedAt: at };
}

export function testResume(overrides: Partial<Resume> = {}): Resume {
  return {
    id: 'doc-1',
    userId: 'desktop-workspace',
    title: 'My Resume',
    template: 'classic',
    language: 'en',
    isDefault: false,
    targetJobTitle: 'Backend Engineer',
    targetCompany: 'Acme',
    themeConfig: { ...defaultThemeConfig },
    createdAt: at,
    updatedAt: at,
    sections: [
      testSection('s-info', 'personal_info', 'Personal', { fullName: 'Li Lei', avatar: 'data:image/png;base64,AAAA' }, 0),
      testSection('s-sum', 'summary', 'Summary', { text: 'Built APIs. Built APIs again.' }, 1),
      testSection('s-work', 'work_experience', 'Work Experience', { items: [{ id: 'w1', company: 'Acme', description: 'Led a team', highlights: ['Shipped v1', 'Shipped v1 fast'] }] }, 2),
    ],
    ...overrides,
  };
}
