import { describe, expect, it } from 'vitest';
import { mergeTextTables } from './merge';
import { loadScreenTexts, startResources } from './pageTexts';
import { buildResources, createTextInstance } from './textInstance';
import { interfaceResources } from './texts';

describe('mergeTextTables', () => {
  it('merges groups, keeps a group against a plain text, and lets plain texts replace', () => {
    const base = { a: { x: 'ax', y: 'ay' }, b: { z: 'bz' }, c: 'old' };
    const incoming = { a: { y: 'new', w: 'aw' }, b: 'flat', c: 'new', d: 'added' };
    expect(mergeTextTables(base, incoming)).toEqual({
      a: { x: 'ax', y: 'new', w: 'aw' },
      b: { z: 'bz' },
      c: 'new',
      d: 'added',
    });
    expect(base.a).toEqual({ x: 'ax', y: 'ay' });
  });
});

describe('text lookup', () => {
  const fixture = buildResources({
    zh: { groups: { common: { delete: '删除' } }, flat: { onlyZh: '只有中文', both: '中文' } },
    en: { groups: { common: { delete: 'Delete' } }, flat: { onlyEn: 'English only', both: 'English' } },
  });

  it('falls back from Chinese to English, then to the default text, then to the key', () => {
    const texts = createTextInstance(fixture);
    expect(texts.t('both')).toBe('中文');
    expect(texts.t('onlyEn')).toBe('English only');
    expect(texts.t('missing.key', '删除')).toBe('删除');
    expect(texts.t('missing.key')).toBe('missing.key');
    texts.changeLanguage('en');
    expect(texts.t('onlyZh')).toBe('onlyZh');
    expect(texts.t('common.delete')).toBe('Delete');
  });

  it('fills single-brace placeholders without escaping and keeps unnamed ones', () => {
    const texts = createTextInstance(interfaceResources);
    expect(texts.t('aboutTitle')).toBe('关于 Quorvane');
    expect(texts.t('updaterBadgeDownloading', { progress: '--' })).toBe('更新下载中 --%');
    expect(texts.t('workspaceToggleTheme', { current: '<b>深色</b>' })).toBe('当前：<b>深色</b>，点击切换到{next}');
    expect(texts.t('workspaceToggleLanguage', { next: undefined })).toBe('切换到 ');
    texts.changeLanguage('en');
    expect(texts.t('aboutTitle')).toBe('About Quorvane');
    expect(texts.t('privacy.navLabel')).toBe('Privacy');
  });

  it('names the store this build keeps secrets in', () => {
    const texts = createTextInstance(interfaceResources);
    expect(texts.t('privacy.local.pointSecrets')).toContain('Secret Service');
    texts.changeLanguage('en');
    expect(texts.t('privacy.local.pointSecrets')).toContain('Secret Service');
    expect(JSON.stringify(interfaceResources)).not.toMatch(/Credential Manager|凭据管理器|Keychain|钥匙串/);
  });
});

describe('screen texts', () => {
  it('leave the start texts and, once their screens load, add up to every text', async () => {
    const texts = createTextInstance(startResources);
    expect(texts.exists('aiChat.open')).toBe(false);
    expect(texts.exists('jobs.search.submit')).toBe(false);
    expect(texts.exists('dashboardCreateResume')).toBe(true);
    await Promise.all([loadScreenTexts('editor', texts), loadScreenTexts('jobs', texts), loadScreenTexts('editor', texts)]);
    for (const language of ['zh', 'en']) {
      expect(texts.getResourceBundle(language, 'translation'), language).toEqual(interfaceResources[language].translation);
    }
  });
});

// Every text of a group, however deep, as [key, text].
function textsOf(table: unknown, prefix: string): [string, string][] {
  if (typeof table === 'string') return [[prefix, table]];
  if (!table || typeof table !== 'object') return [];
  return Object.entries(table).flatMap(([key, value]) => textsOf(value, `${prefix}.${key}`));
}

describe('privacy and settings texts', () => {
  // Claims this program cannot make: it saves locally, registers a device and sends a
  // heartbeat, and keeps secrets in the system keyring of the machine it runs on.
  const untrue = [/server/i, /服务器/, /no account/i, /无需注册|不建账号/, /telemetry/i, /埋点/, /Windows|macOS|Keychain|钥匙串|凭据管理器/];

  it.each(['zh', 'en'])('say only what the program does (%s)', (language) => {
    const { translation } = interfaceResources[language] as { translation: Record<string, unknown> };
    const texts = [...textsOf(translation.privacy, 'privacy'), ...textsOf(translation.settings, 'settings')];
    expect(texts.length).toBeGreaterThan(20);
    for (const [key, text] of texts) for (const claim of untrue) expect(text, key).not.toMatch(claim);
  });
});
