import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { installFakeBridge } from '../testing/fakeBridge';
import { PlatformRequestError, toPlatformRequestError } from './callStyles';
import * as client from './client';
import { fallbackBootstrapContext, fallbackSettingsDocument } from './fallbacks';
import { isBrowserFallback, openExternalUrl, restartApp } from './utilities';

beforeAll(() => {
  initInterfaceTexts();
});

afterEach(async () => {
  delete window.__QUORVANE__;
  vi.restoreAllMocks();
  await i18next.changeLanguage('zh');
});

describe('outside the desktop shell', () => {
  it('answers reads from the fixtures and logs which command fell back', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(await client.listDocuments()).toEqual([]);
    expect(warn).toHaveBeenCalledWith('[desktop-api] Falling back for list_documents.', expect.any(Error));
    const context = await client.getBootstrapContext();
    expect(context).toBe(fallbackBootstrapContext);
    expect(isBrowserFallback(context)).toBe(true);
    expect(await client.getWorkspaceSettingsSnapshot()).toBe(fallbackSettingsDocument);
    expect(await client.jobsFetchPage('https://jobs.example/1')).toEqual({ status: 0, body: '', contentType: '', finalUrl: 'https://jobs.example/1' });
    expect(await client.listSkills()).toEqual([]);
    expect(warn).toHaveBeenLastCalledWith('[skill-api] Falling back for list_skills.', expect.any(Error));
  });

  it('rejects plain and platform calls, and refuses skill writes before calling anything', async () => {
    await expect(client.updatePrivacySettings({ maskEnabled: false })).rejects.toThrow(/not available/);
    await expect(client.platformAccount()).rejects.toThrow(/not available/);
    await expect(client.saveSkill({ id: 's' })).rejects.toThrow('saveSkill requires the desktop runtime');
    await expect(client.importSkillPackage('/x.skill')).rejects.toThrow('importSkillPackage requires the desktop runtime');
  });

  it('opens links in a new tab without an opener, or navigates when the tab is blocked', async () => {
    await expect(openExternalUrl('   ')).rejects.toThrow('Missing URL.');
    const tab = { opener: window } as unknown as Window;
    const open = vi.spyOn(window, 'open').mockReturnValue(tab);
    await openExternalUrl(' https://quorvane.example/ ');
    expect(open).toHaveBeenCalledWith('https://quorvane.example/', '_blank', 'noopener,noreferrer');
    expect(tab.opener).toBeNull();
  });
});

describe('inside the desktop shell', () => {
  it('sends each command the argument keys it reads', async () => {
    const bridge = installFakeBridge({
      list_documents: () => [],
      platform_ledger: () => ({}),
      platform_announcements: () => ({ items: [{ id: 1 }], extra: true }),
      platform_list_models: () => ({ items: 'not a list' }),
      jobs_fetch_ncss: () => ({ status: 200 }),
    });
    await client.listDocuments({});
    await client.platformLedger();
    expect(await client.platformAnnouncements()).toEqual([{ id: 1 }]);
    expect(await client.platformListModels()).toEqual([]);
    await client.jobsFetchNcss('https://ncss.example/list');
    expect(bridge.calls).toEqual([
      { command: 'list_documents', args: { origin: null } },
      { command: 'platform_ledger', args: { page: 1, pageSize: 20, kind: null, scope: null } },
      { command: 'platform_announcements', args: { channel: null, version: null, history: false } },
      { command: 'platform_list_models', args: {} },
      { command: 'jobs_fetch_ncss', args: { input: { url: 'https://ncss.example/list' } } },
    ]);
  });

  it('passes a plain failure through unchanged as the host message', async () => {
    installFakeBridge();
    await expect(client.updateWorkspaceAppearanceSettings({} as never)).rejects.toBe('Command update_workspace_appearance_settings not found');
  });

  it('rejects a failed posting delete with the host message instead of answering false or 0', async () => {
    const bridge = installFakeBridge({ jobs_delete_job: () => true, jobs_delete_jobs: () => 2 });
    expect(await client.jobsDeleteJob('j1')).toBe(true);
    expect(await client.jobsDeleteJobs(['j1', 'j2'])).toBe(2);
    bridge.handlers = {
      jobs_delete_job: () => {
        throw 'failed to delete job: database is locked';
      },
    };
    await expect(client.jobsDeleteJob('j1')).rejects.toBe('failed to delete job: database is locked');
    await expect(client.jobsDeleteJobs(['j1'])).rejects.toBe('Command jobs_delete_jobs not found');
  });

  it.each([
    ['zh', '模型未返回结构化正文，请重试或切换模型。'],
    ['en', 'The model returned no structured answer. Try again or choose another model.'],
  ])('refuses an empty structured answer from jobs_run_json, worded in the interface language (%s)', async (language, message) => {
    await i18next.changeLanguage(language);
    installFakeBridge({ jobs_run_json: () => '   ' });
    await expect(client.jobsRunJson({ prompt: 'p' })).rejects.toThrow(message);
  });

  it('announces a saved career profile to the window', async () => {
    installFakeBridge({ save_career_profile: () => ({ version: 1 }) });
    const changed = vi.fn();
    window.addEventListener('career-profile-changed', changed);
    expect(await client.saveCareerProfile({ version: 1 })).toEqual({ version: 1 });
    expect(changed).toHaveBeenCalledTimes(1);
    window.removeEventListener('career-profile-changed', changed);
  });

  it('restarts through restart_app when the shell facility fails, and opens links through the opener', async () => {
    const bridge = installFakeBridge({ restart_app: () => null, 'plugin:opener|open_url': () => null });
    await restartApp();
    await openExternalUrl('https://quorvane.example');
    expect(bridge.calls.map((call) => call.command)).toEqual(['plugin:process|restart', 'restart_app', 'plugin:opener|open_url']);
    expect(bridge.calls[2].args).toEqual({ url: 'https://quorvane.example', with: null });
    bridge.handlers = {};
    await expect(restartApp()).rejects.toBe('Command restart_app not found');
  });
});

describe('toPlatformRequestError', () => {
  it.each([
    ['{"status":402,"code":"insufficient_credits","message":"余额不足"}', { name: 'PlatformRequestError', message: '余额不足', code: 'insufficient_credits', status: 402 }],
    ['{"message":"busy"}', { name: 'PlatformRequestError', message: 'busy', code: 'unknown', status: 0 }],
    ['{"status":500,"code":"x","message":""}', { name: 'PlatformRequestError', message: '平台请求失败', code: 'x', status: 500 }],
    ["invalid args `input` for command `platform_redeem`: bad", { name: 'Error', message: "invalid args `input` for command `platform_redeem`: bad" }],
    ['{"code":"no message"}', { name: 'Error', message: '{"code":"no message"}' }],
    ['[1,2]', { name: 'Error', message: '[1,2]' }],
  ])('turns %s into the right error', (failure, expected) => {
    const error = toPlatformRequestError(failure);
    expect(error).toMatchObject(expected);
    expect(error instanceof PlatformRequestError).toBe(expected.name === 'PlatformRequestError');
  });

  it('words a platform failure without a message in the interface language', async () => {
    await i18next.changeLanguage('en');
    expect(toPlatformRequestError('{"status":500,"code":"x","message":""}').message).toBe('The platform request failed');
  });

  it('keeps an Error and wraps anything else', () => {
    const original = new TypeError('t');
    expect(toPlatformRequestError(original)).toBe(original);
    expect(toPlatformRequestError(42).message).toBe('42');
  });
});
