import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { installFakeBridge } from '../testing/fakeBridge';
import { useSkillsStore } from './skillsStore';
import { skill } from './testSkills';

const store = () => useSkillsStore.getState();

beforeEach(() => {
  initInterfaceTexts();
  store().reset();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  delete window.__QUORVANE__;
  vi.restoreAllMocks();
});

describe('outside the desktop shell', () => {
  it('reads empty answers with one warning each and keeps the refusal text of a write', async () => {
    await store().loadSkills();
    await store().loadSettings();
    expect(console.warn).toHaveBeenCalledTimes(2);
    expect(store().skills).toEqual([]);
    expect(store().settingsUpdatedAtEpochMs).toBe(0);
    expect(await store().saveSkill(skill('a'))).toBeNull();
    expect(store().error).toBe('saveSkill requires the desktop runtime');
    expect(store().isSaving).toBe(false);
  });
});

describe('inside the desktop shell', () => {
  it('replaces a saved skill in place, appends a new one, and records fixed texts for host failures', async () => {
    const bridge = installFakeBridge({
      list_skills: () => [skill('a'), skill('b')],
      save_skill: (args) => {
        const sent = args.skill as { id: string; name: string };
        if (sent.name.trim() === '') throw 'skill.name is required';
        return { ...sent, updatedAtEpochMs: 9 };
      },
      delete_skill: (args) => args.skillId === 'a',
    });
    await store().loadSkills();
    await store().saveSkill(skill('a', { name: 'Renamed' }));
    await store().saveSkill(skill('c'));
    expect(store().skills.map((entry) => `${entry.id}:${entry.name}`)).toEqual(['a:Renamed', 'b:Skill b', 'c:Skill c']);

    expect(await store().saveSkill(skill('b', { name: ' ' }))).toBeNull();
    expect(store().error).toBe('保存技能失败。');
    expect(store().skills).toHaveLength(3);

    expect(await store().removeSkill('nobody')).toBe(false);
    expect(store().skills).toHaveLength(3);
    expect(await store().removeSkill('a')).toBe(true);
    expect(store().skills.map((entry) => entry.id)).toEqual(['b', 'c']);
    expect(store().error).toBeNull();

    bridge.handlers.delete_skill = () => {
      throw 'failed to delete skill b: database is locked';
    };
    expect(await store().removeSkill('b')).toBe(false);
    expect(store().error).toBe('删除技能失败。');
    // The store's texts are the interface's, in its language.
    await i18next.changeLanguage('en');
    expect(await store().removeSkill('b')).toBe(false);
    expect(store().error).toBe('Failed to delete skill.');
    await i18next.changeLanguage('zh');
  });

  it('sends nothing for a second save or load while the first runs', async () => {
    let finish: (value: unknown) => void = () => {};
    const bridge = installFakeBridge({
      save_skill: () => new Promise((resolve) => (finish = resolve)),
      list_skills: () => new Promise(() => {}),
    });
    const first = store().saveSkill(skill('a'));
    expect(await store().saveSkill(skill('b'))).toBeNull();
    void store().loadSkills();
    void store().loadSkills();
    finish(skill('a'));
    expect((await first)?.id).toBe('a');
    expect(bridge.calls.map((call) => call.command)).toEqual(['save_skill', 'list_skills']);
  });

  it('keeps values typed in this session over the stored ones when settings are read again', async () => {
    const stored = { defaultSelections: { translate: 'a:default' }, variableValues: { a: { tone: 'stored', level: 'junior' }, b: { x: '1' } }, updatedAtEpochMs: 5 };
    installFakeBridge({
      get_skill_settings: () => stored,
      set_default_skill_selection: (args) => {
        const input = args.input as { scenarioId: string; selection: string | null };
        return { ...stored, defaultSelections: { [input.scenarioId]: input.selection }, updatedAtEpochMs: 6 };
      },
    });
    store().setVariableValue('a', 'tone', 'typed');
    store().setVariableValue('c', 'y', 'kept');
    await store().loadSettings();
    expect(store().variableValues).toEqual({ a: { tone: 'typed', level: 'junior' }, b: { x: '1' }, c: { y: 'kept' } });
    await store().setDefaultSelection('ai-chat', 'a:default');
    expect(store().variableValues.a.tone).toBe('typed');
    expect(store().defaultSelections).toEqual({ 'ai-chat': 'a:default' });
    expect(store().settingsUpdatedAtEpochMs).toBe(6);
  });

  it('records the fixed texts of failed settings calls', async () => {
    installFakeBridge({
      set_default_skill_selection: () => {
        throw 'scenarioId is required';
      },
    });
    expect(await store().setDefaultSelection(' ', null)).toBeNull();
    expect(store().error).toBe('设置默认技能失败。');
    store().clearError();
    expect(store().error).toBeNull();
  });
});
