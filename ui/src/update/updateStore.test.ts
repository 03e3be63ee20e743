import i18next from 'i18next';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import type { AppUpdateCheck } from '../desktop/records';

type Store = typeof import('./updateStore').useUpdateStore;

function check(overrides: Partial<AppUpdateCheck> = {}): AppUpdateCheck {
  return {
    checkedAtEpochMs: 1,
    updateAvailable: true,
    currentVersion: '1.8.12',
    latestVersion: '1.9.0',
    target: 'linux-x86_64',
    downloadUrl: 'https://updates.example/q.pkg',
    notes: 'notes',
    pubDate: '2026-12-01T10:00:00Z',
    force: false,
    minSupportedVersion: null,
    ...overrides,
  };
}

let bridge: FakeBridge;
let store: Store;
let nextCheck: () => unknown;

beforeEach(async () => {
  vi.resetModules();
  nextCheck = () => check();
  bridge = installFakeBridge({
    get_bootstrap_context: () => ({ appVersion: '1.8.12', runtimeMode: 'webkitgtk' }),
    check_for_app_update: () => nextCheck(),
  });
  store = (await import('./updateStore')).useUpdateStore;
});

beforeAll(() => {
  initInterfaceTexts();
});

afterEach(async () => {
  bridge.remove();
  await i18next.changeLanguage('zh');
});

describe('checkForUpdates', () => {
  it('opens the dialog once per ordinary version, and again for a newer one', async () => {
    expect(await store.getState().checkForUpdates({ silent: true })).toBe(true);
    expect(store.getState()).toMatchObject({ dialogOpen: true, latestVersion: '1.9.0', hasChecked: true });
    store.getState().closeDialog();
    await store.getState().checkForUpdates({ silent: true });
    expect(store.getState().dialogOpen).toBe(false);
    nextCheck = () => check({ latestVersion: '1.9.1' });
    await store.getState().checkForUpdates({ silent: true });
    expect(store.getState().dialogOpen).toBe(true);
  });

  it('reopens a forced update at every check until closed once', async () => {
    nextCheck = () => check({ force: true, minSupportedVersion: '1.9.0' });
    await store.getState().checkForUpdates({ silent: true });
    store.getState().closeDialog();
    await store.getState().checkForUpdates({ silent: true });
    expect(store.getState().dialogOpen).toBe(false);
    expect(store.getState()).toMatchObject({ isForceUpdate: true, minSupportedVersion: '1.9.0' });
  });

  it('treats an empty latest version as no update', async () => {
    nextCheck = () => check({ latestVersion: '' });
    expect(await store.getState().checkForUpdates()).toBe(false);
    expect(store.getState()).toMatchObject({ pendingUpdate: null, latestVersion: null, dialogOpen: false });
  });

  it('keeps the held error on a silent failure and cleans the message of a loud one', async () => {
    nextCheck = () => {
      throw 'network down https://GitHub.com/owner/repo/releases/tag/v1 ';
    };
    await store.getState().checkForUpdates();
    expect(store.getState()).toMatchObject({ error: 'network down', currentVersion: '1.8.12', hasChecked: true, isChecking: false });
    nextCheck = () => {
      throw 'other failure';
    };
    await store.getState().checkForUpdates({ silent: true });
    expect(store.getState().error).toBe('network down');
    nextCheck = () => {
      throw 'https://www.github.com/owner/repo';
    };
    await store.getState().checkForUpdates();
    expect(store.getState().error).toBe('Failed to check for updates.');
  });

  it('asks the host only once when checks overlap, and the initial check only before any check ended', async () => {
    await Promise.all([store.getState().checkForUpdates(), store.getState().checkForUpdates()]);
    await store.getState().performInitialCheck();
    expect(bridge.calls.filter((call) => call.command === 'check_for_app_update')).toHaveLength(1);
  });
});

describe('downloadAndInstall', () => {
  it('follows progress events and restarts through the shell, falling back to restart_app', async () => {
    await store.getState().checkForUpdates();
    let finishInstall: (value: string) => void = () => {};
    bridge.handlers.install_app_update = () => new Promise<string>((resolve) => (finishInstall = resolve));
    bridge.handlers.restart_app = () => null;
    const install = store.getState().downloadAndInstall();
    bridge.emit('desktop://app-update-progress', { event: 'Started', contentLength: 1024, downloaded: 0 });
    bridge.emit('desktop://app-update-progress', { event: 'Progress', contentLength: 1024, downloaded: 512 });
    expect(store.getState()).toMatchObject({ isDownloading: true, downloadedBytes: 512, contentLength: 1024 });
    bridge.emit('desktop://app-update-progress', { event: 'Installing', contentLength: null, downloaded: 2048 });
    expect(store.getState()).toMatchObject({ isDownloading: false, isInstalling: true, contentLength: 2048 });
    store.getState().closeDialog();
    expect(store.getState().dialogOpen).toBe(true);
    finishInstall('1.9.0');
    await install;
    const commands = bridge.calls.map((call) => call.command);
    expect(commands.slice(-2)).toEqual(['plugin:process|restart', 'restart_app']);
    expect(store.getState().error).toBeNull();
  });

  it.each([
    ['zh', '安装更新失败：signature mismatch'],
    ['en', 'Could not install the update: signature mismatch'],
  ])('returns to the pending state with the message in %s when installing fails', async (language, shown) => {
    await i18next.changeLanguage(language);
    nextCheck = () => check({ force: true });
    await store.getState().checkForUpdates();
    bridge.handlers.install_app_update = () => {
      throw 'failed to install update: signature mismatch https://github.com/o/r/releases/tag/v1.9.0';
    };
    await store.getState().downloadAndInstall();
    expect(store.getState()).toMatchObject({
      isDownloading: false,
      isInstalling: false,
      dialogOpen: true,
      error: shown,
    });
    expect(store.getState().pendingUpdate?.version).toBe('1.9.0');
  });

  it('does nothing without a pending update', async () => {
    await store.getState().downloadAndInstall();
    expect(bridge.calls).toHaveLength(0);
  });
});
