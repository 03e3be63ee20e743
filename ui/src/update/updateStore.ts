// Everything the interface knows about an app update: the last check, download and install
// progress, the last error and whether the update dialog is open. Lives as long as the page.
import i18next from 'i18next';
import { create } from 'zustand';
import { listenDesktopEvent } from '../desktop/bridge';
import { checkForAppUpdate, getBootstrapContext, installAppUpdate } from '../desktop/client';
import type { AppUpdateProgress } from '../desktop/records';
import { restartApp } from '../desktop/utilities';
import { cleanFailureMessage } from './updateText';

export interface PendingUpdate {
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
}

export interface UpdateState {
  pendingUpdate: PendingUpdate | null;
  currentVersion: string | null;
  latestVersion: string | null;
  releaseNotes: string | null;
  releaseDate: string | null;
  hasChecked: boolean;
  lastCheckedAt: number | null;
  isChecking: boolean;
  isDownloading: boolean;
  isInstalling: boolean;
  contentLength: number | null;
  downloadedBytes: number;
  dialogOpen: boolean;
  error: string | null;
  isForceUpdate: boolean;
  minSupportedVersion: string | null;
  performInitialCheck(): Promise<void>;
  checkForUpdates(options?: { silent?: boolean }): Promise<boolean>;
  downloadAndInstall(): Promise<void>;
  openDialog(): void;
  closeDialog(): void;
  clearError(): void;
}

export const CHECK_FAILED = 'Failed to check for updates.';
export const INSTALL_FAILED = 'Failed to download and install the update.';

// Page-lifetime memory of which versions already opened the dialog by themselves.
let lastPromptedVersion: string | null = null;
let dismissedForcedVersion: string | null = null;
let progressListening = false;

export const useUpdateStore = create<UpdateState>()((set, get) => {
  const busy = () => get().isDownloading || get().isInstalling;

  const runningVersion = async (): Promise<string | null> => {
    try {
      return (await getBootstrapContext()).appVersion;
    } catch {
      return get().currentVersion;
    }
  };

  const applyProgress = (payload: AppUpdateProgress | null | undefined) => {
    if (!payload) return;
    const downloadedBytes = payload.downloaded ?? 0;
    if (payload.event === 'Started' || payload.event === 'Progress') {
      set({
        isDownloading: true,
        ...(payload.event === 'Started' ? { isInstalling: false } : {}),
        contentLength: payload.contentLength ?? null,
        downloadedBytes,
      });
    } else {
      set({
        isDownloading: false,
        isInstalling: true,
        contentLength: payload.contentLength ?? payload.downloaded ?? null,
        downloadedBytes,
      });
    }
  };

  const ensureProgressListener = () => {
    if (progressListening) return;
    progressListening = true;
    listenDesktopEvent<AppUpdateProgress>('desktop://app-update-progress', (event) => applyProgress(event.payload)).catch(() => {
      progressListening = false;
    });
  };

  return {
    pendingUpdate: null,
    currentVersion: null,
    latestVersion: null,
    releaseNotes: null,
    releaseDate: null,
    hasChecked: false,
    lastCheckedAt: null,
    isChecking: false,
    isDownloading: false,
    isInstalling: false,
    contentLength: null,
    downloadedBytes: 0,
    dialogOpen: false,
    error: null,
    isForceUpdate: false,
    minSupportedVersion: null,

    async performInitialCheck() {
      const state = get();
      if (state.hasChecked || state.isChecking || busy()) return;
      await get().checkForUpdates({ silent: true });
    },

    async checkForUpdates(options = {}) {
      const silent = options.silent === true;
      if (get().isChecking || busy()) return get().pendingUpdate !== null;
      const dialogWasOpen = get().dialogOpen;
      set(silent ? { isChecking: true } : { isChecking: true, error: null });
      const version = await runningVersion();
      ensureProgressListener();
      try {
        const check = await checkForAppUpdate();
        const latest = typeof check.latestVersion === 'string' ? check.latestVersion : '';
        const available = check.updateAvailable === true && latest !== '';
        const forced = available && check.force === true;
        let opens = false;
        if (available && forced) {
          opens = latest !== dismissedForcedVersion;
        } else if (available) {
          opens = latest !== lastPromptedVersion;
          lastPromptedVersion = latest;
        }
        set({
          pendingUpdate: available
            ? {
                currentVersion: check.currentVersion,
                version: latest,
                ...(check.pubDate ? { date: check.pubDate } : {}),
                ...(check.notes ? { body: check.notes } : {}),
              }
            : null,
          currentVersion: check.currentVersion ? check.currentVersion : version,
          latestVersion: available ? latest : null,
          releaseNotes: available ? (check.notes ?? null) : null,
          releaseDate: available ? (check.pubDate ?? null) : null,
          minSupportedVersion: available ? (check.minSupportedVersion ?? null) : null,
          isForceUpdate: forced,
          hasChecked: true,
          lastCheckedAt: Date.now(),
          isChecking: false,
          isDownloading: false,
          isInstalling: false,
          contentLength: null,
          downloadedBytes: 0,
          error: null,
          dialogOpen: opens || dialogWasOpen,
        });
        return available;
      } catch (failure) {
        set({
          currentVersion: version,
          hasChecked: true,
          lastCheckedAt: Date.now(),
          isChecking: false,
          error: silent ? get().error : cleanFailureMessage(failure, CHECK_FAILED, i18next.language),
        });
        return false;
      }
    },

    async downloadAndInstall() {
      if (!get().pendingUpdate || busy()) return;
      set({ isDownloading: true, isInstalling: false, contentLength: null, downloadedBytes: 0, error: null, dialogOpen: true });
      ensureProgressListener();
      try {
        await installAppUpdate();
        set({ isDownloading: false, isInstalling: true });
        await restartApp();
      } catch (failure) {
        set({ isDownloading: false, isInstalling: false, error: cleanFailureMessage(failure, INSTALL_FAILED, i18next.language) });
      }
    },

    openDialog() {
      set({ dialogOpen: true });
    },

    closeDialog() {
      if (busy()) return;
      const { isForceUpdate, pendingUpdate } = get();
      if (isForceUpdate && pendingUpdate) dismissedForcedVersion = pendingUpdate.version;
      set({ dialogOpen: false });
    },

    clearError() {
      set({ error: null });
    },
  };
});
