import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../testing/fakeBridge';
import { createResumeWithProfile } from './createResume';

const created = {
  id: 'doc-9',
  title: 'Untitled',
  template: 'classic',
  language: 'zh',
  themeJson: '{}',
  isDefault: false,
  targetJobTitle: null,
  targetCompany: null,
  origin: 'manual',
  createdAtEpochMs: 1,
  updatedAtEpochMs: 1,
  sections: [{ id: 's1', documentId: 'doc-9', sectionType: 'personal_info', title: '个人信息', sortOrder: 0, visible: true, contentJson: '', createdAtEpochMs: 1, updatedAtEpochMs: 1 }],
};

afterEach(() => {
  delete window.__QUORVANE__;
  vi.restoreAllMocks();
});

describe('creating a resume from the dashboard', () => {
  it('leaves absent choices to the host and makes no save for an empty profile', async () => {
    const bridge = installFakeBridge({ create_document: () => created, get_career_profile: () => ({ version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 }) });
    expect(await createResumeWithProfile({ title: 'Mine' })).toBe(created);
    expect(bridge.calls.map((call) => call.command)).toEqual(['create_document', 'get_career_profile']);
    expect(bridge.calls[0]!.args).toEqual({ input: { title: 'Mine', targetJobTitle: null, targetCompany: null } });
  });

  it('fills the new resume from the profile and hands back the saved record', async () => {
    const saved = { ...created, title: 'saved' };
    const bridge = installFakeBridge({
      create_document: () => created,
      get_career_profile: () => ({ version: 1, basics: { fullName: 'Li Lei' }, modules: [], updatedAtEpochMs: 0 }),
      save_document: () => saved,
    });
    expect(await createResumeWithProfile({})).toBe(saved);
    const input = bridge.calls[2]!.args.input as { sections: { documentId: string; content: unknown }[] };
    expect(input.sections).toEqual([expect.objectContaining({ documentId: 'doc-9', content: { fullName: 'Li Lei' } })]);
  });

  it('hands back the created record when the fill fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installFakeBridge({
      create_document: () => created,
      get_career_profile: () => ({ version: 1, basics: { fullName: 'Li Lei' }, modules: [], updatedAtEpochMs: 0 }),
      save_document: () => {
        throw 'failed to save document';
      },
    });
    expect(await createResumeWithProfile({})).toBe(created);
    expect(console.error).toHaveBeenCalledWith('Failed to apply career profile to new resume:', 'failed to save document');
  });
});

describe('a name typed in the create dialog', () => {
  it.each([
    ['without a profile, the name alone', { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 }],
    ['over the name the profile holds', { version: 1, basics: { fullName: 'Li Lei' }, modules: [], updatedAtEpochMs: 0 }],
  ])('becomes the resume`s name and its title: %s', async (_case, profile) => {
    const bridge = installFakeBridge({ create_document: () => created, get_career_profile: () => profile, save_document: () => created });
    await createResumeWithProfile({ fullName: ' Wang Fang ', language: 'en' });
    expect(bridge.calls[0]!.args).toEqual({ input: { title: 'Wang Fang', language: 'en', targetJobTitle: null, targetCompany: null } });
    const input = bridge.calls[2]!.args.input as { sections: { sectionType: string; content: Record<string, unknown> }[] };
    expect(input.sections.find((section) => section.sectionType === 'personal_info')!.content.fullName).toBe('Wang Fang');
  });

  it('leaves a given title as it is', async () => {
    const bridge = installFakeBridge({ create_document: () => created, get_career_profile: () => ({ version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 }), save_document: () => created });
    await createResumeWithProfile({ fullName: 'Wang Fang', title: 'Backend roles' });
    expect(bridge.calls[0]!.args).toEqual({ input: { title: 'Backend roles', targetJobTitle: null, targetCompany: null } });
  });
});
