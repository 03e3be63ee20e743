import { afterEach, describe, expect, it } from 'vitest';
import type { CareerProfile } from '../../records/careerProfile';
import { LAST_RESUME_KEY, profileAsResume, readLastResumeId, writeLastResumeId } from './jobsPageModel';

afterEach(() => window.localStorage.clear());

describe('profileAsResume', () => {
  const now = new Date('2025-03-15T08:00:00.000Z');
  let next = 0;
  const makeId = () => `uuid-${++next}`;

  it('gives none for a profile without sections', () => {
    expect(profileAsResume({ version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } as unknown as CareerProfile, now, makeId)).toBeNull();
  });

  it('numbers the sections in profile order under the fixed document', () => {
    const profile = {
      version: 1,
      basics: { fullName: '林悦', email: 'lin@example.com' },
      modules: [{ id: 'skills', kind: 'skills', title: '技能', text: '', items: [{ name: '数据', skills: ['SQL'] }] }],
      updatedAtEpochMs: 1,
    } as unknown as CareerProfile;
    const document = profileAsResume(profile, now, makeId)!;
    expect(document).toMatchObject({ id: 'career-profile', userId: 'local', title: 'Career Profile', template: 'classic', language: 'zh', isDefault: false, createdAt: now.toISOString() });
    expect(document.themeConfig).toMatchObject({ accentColor: '#3b82f6', margin: { top: 20, right: 20, bottom: 20, left: 20 }, sectionSpacing: 16 });
    expect(document.sections.map((section) => [section.id, section.resumeId, section.type, section.sortOrder, section.visible])).toEqual([
      ['profile-0', 'career-profile', 'personal_info', 0, true],
      ['profile-1', 'career-profile', 'skills', 1, true],
    ]);
  });
});

describe('the remembered linked resume', () => {
  it.each([
    ['a loaded resume', 'doc-2', 'doc-2'],
    ['a resume no longer listed', 'doc-9', ''],
    ['nothing stored', null, ''],
  ])('reads %s', (_name, stored, expected) => {
    if (stored) window.localStorage.setItem(LAST_RESUME_KEY, stored);
    expect(readLastResumeId(['doc-1', 'doc-2'])).toBe(expected);
    // An unlisted id stays stored until the user picks again.
    expect(window.localStorage.getItem(LAST_RESUME_KEY)).toBe(stored);
  });

  it('removes the key when no resume is picked', () => {
    writeLastResumeId('doc-1');
    writeLastResumeId('');
    expect(window.localStorage.getItem(LAST_RESUME_KEY)).toBeNull();
  });
});
