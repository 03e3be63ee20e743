import { describe, expect, it } from 'vitest';
import type { CareerProfile } from '../records/careerProfile';
import { applyCareerProfileToSections, careerProfileToSections, isCareerProfileEmpty, type SectionRecord } from './profileSections';

let counter = 0;
const makeId = () => `new-${++counter}`;

const profile: CareerProfile = {
  version: 1,
  basics: { fullName: ' Li Lei ', email: '', customLinks: [{ label: 'Blog', url: 'https://b.dev' }, { label: '', url: 'x' }], avatar: '' },
  modules: [
    { id: 'w', kind: 'work_experience', title: '工作经历', text: '', items: [{ id: 'w1', company: 'Acme' }] },
    { id: 'e', kind: 'education', title: '教育', text: '', items: [] },
    { id: 's', kind: 'summary', title: '简介', text: 'Builder.', items: [] },
  ],
  updatedAtEpochMs: 1,
};

function record(id: string, sectionType: string, content: Record<string, unknown>, sortOrder: number): SectionRecord {
  return { id, documentId: 'doc', sectionType, title: sectionType, sortOrder, visible: true, content, createdAtEpochMs: 1, updatedAtEpochMs: 1 };
}

describe('career profile to sections', () => {
  it('gives personal details first, then summaries, then other modules with content', () => {
    expect(careerProfileToSections(profile, makeId).map((section) => [section.sectionType, section.content])).toEqual([
      ['personal_info', { fullName: ' Li Lei ', customLinks: [{ label: 'Blog', url: 'https://b.dev' }] }],
      ['summary', { text: 'Builder.' }],
      ['work_experience', { items: [{ id: 'w1', company: 'Acme' }] }],
    ]);
    expect(isCareerProfileEmpty({ version: 1, basics: { fullName: '  ', customLinks: [] }, modules: [], updatedAtEpochMs: 0 })).toBe(true);
    expect(isCareerProfileEmpty(null)).toBe(true);
    expect(isCareerProfileEmpty(profile)).toBe(false);
  });

  it('fills matching sections in place, keeps an existing avatar, and appends the rest', () => {
    const sections = [record('a', 'personal_info', { fullName: '', avatar: 'data:old', phone: '1' }, 0), record('b', 'work_experience', { items: [] }, 4)];
    const filled = applyCareerProfileToSections(sections, profile, makeId, 99);
    expect(filled[0]).toMatchObject({ id: 'a', content: { fullName: ' Li Lei ', avatar: 'data:old', phone: '1' }, updatedAtEpochMs: 99 });
    expect(filled[1]).toMatchObject({ id: 'b', content: { items: [{ id: 'w1', company: 'Acme' }] } });
    expect(filled[2]).toMatchObject({ documentId: 'doc', sectionType: 'summary', title: '简介', sortOrder: 5, visible: true, createdAtEpochMs: 99 });
    expect(sections[0]!.content.fullName).toBe('');
  });
});
