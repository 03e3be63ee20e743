import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Resume } from '../records/document';
import { installFakeBridge } from '../testing/fakeBridge';
import { useCurrentResumeStore } from './currentResumeStore';
import { fillFromCareerProfile } from './profileFill';

const at = '2026-01-02T03:04:05.000Z';
const resume: Resume = {
  id: 'doc-1',
  userId: 'desktop-workspace',
  title: 'R',
  template: 'classic',
  language: 'zh',
  isDefault: false,
  targetJobTitle: null,
  targetCompany: null,
  themeConfig: { primaryColor: '#1a1a1a', accentColor: '#3b82f6', fontFamily: 'Inter', fontSize: 'medium', lineSpacing: 1.5, margin: { top: 24, right: 24, bottom: 24, left: 24 }, sectionSpacing: 16, avatarStyle: 'oneInch' },
  createdAt: at,
  updatedAt: at,
  sections: [{ id: 's1', resumeId: '', type: 'personal_info', title: '个人信息', sortOrder: 0, visible: true, content: { fullName: '', phone: '1' }, createdAt: at, updatedAt: at }],
};

beforeEach(() => {
  vi.useFakeTimers();
  useCurrentResumeStore.getState().setResume(resume);
});
afterEach(() => {
  useCurrentResumeStore.getState().reset();
  delete window.__QUORVANE__;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('filling the resume from the career profile', () => {
  it('reports an empty profile and changes nothing', async () => {
    installFakeBridge({ get_career_profile: () => ({ version: 1, basics: { fullName: ' ' }, modules: [], updatedAtEpochMs: 0 }) });
    expect(await fillFromCareerProfile()).toBe('empty');
    expect(useCurrentResumeStore.getState().isDirty).toBe(false);
  });

  it('lays the profile over the sections, keeping the resume id and the creation time', async () => {
    installFakeBridge({
      get_career_profile: () => ({ version: 1, basics: { fullName: '李雷' }, modules: [{ id: 'm', kind: 'summary', title: '简介', text: 'Hi', items: [] }], updatedAtEpochMs: 0 }),
    });
    expect(await fillFromCareerProfile()).toBe('filled');
    const { sections, isDirty } = useCurrentResumeStore.getState();
    expect(isDirty).toBe(true);
    expect(sections[0]).toMatchObject({ id: 's1', resumeId: 'doc-1', content: { fullName: '李雷', phone: '1' }, createdAt: at });
    expect(sections[1]).toMatchObject({ type: 'summary', title: '简介', content: { text: 'Hi' }, sortOrder: 1, resumeId: 'doc-1' });
  });

  it('reports a failed read and leaves the resume as it was', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installFakeBridge({});
    expect(await fillFromCareerProfile()).toBe('failed');
    expect(useCurrentResumeStore.getState().sections).toBe(useCurrentResumeStore.getState().currentResume!.sections);
    expect(useCurrentResumeStore.getState().isDirty).toBe(false);
  });
});
