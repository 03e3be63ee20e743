// A stand-in for the host bridge, installed into the page before its scripts run. It records
// every call, answers from a table (commands without an answer fail as the host's unbuilt
// commands do), keeps a settings document when given one, and lets a test emit host events or
// hold an answer until the test settles it. A text file's bytes are read as UTF-8, as the host
// reads the UTF-8 files the tests give, unless a test answers or relays that command itself.
import type { Page } from '@playwright/test';

export type Answer = { resolve: unknown } | { reject: string } | { hold: true };

// An answer chosen by the value of one argument, for commands asked about several records.
export interface KeyedAnswers {
  arg: string;
  answers: Record<string, Answer>;
}

export interface BridgeDoubleConfig {
  answers?: Record<string, Answer>;
  // Commands answered by the test's own `__bridgeRelay` (page.exposeFunction), e.g. by the real host;
  // 'unanswered' relays every command the table and the settings document do not answer.
  relayed?: string[] | 'unanswered';
  keyed?: Record<string, KeyedAnswers>;
  settings?: Record<string, unknown>;
}

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    __QUORVANE__?: {
      invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
      listen(event: string, callback: (event: { event: string; payload: unknown }) => void): () => void;
    };
    __bridgeRelay?: (command: string, args: Record<string, unknown>) => Promise<unknown>;
    __bridgeDouble: {
      calls: RecordedCall[];
      answers: Record<string, Answer>;
      keyed: Record<string, KeyedAnswers>;
      settings: Record<string, unknown> | null;
      emit(event: string, payload: unknown): void;
      settle(command: string, answer: Answer): void;
    };
  }
}

function installInPage(config: BridgeDoubleConfig) {
  const listeners = new Map<string, Set<(event: { event: string; payload: unknown }) => void>>();
  const held = new Map<string, { resolve(value: unknown): void; reject(reason: unknown): void }[]>();
  const double: Window['__bridgeDouble'] = {
    calls: [],
    answers: config.answers ?? {},
    keyed: config.keyed ?? {},
    settings: config.settings ?? null,
    emit(event, payload) {
      for (const listener of listeners.get(event) ?? []) listener({ event, payload });
    },
    settle(command, answer) {
      for (const waiting of held.get(command) ?? []) {
        if ('resolve' in answer) waiting.resolve(answer.resolve);
        else if ('reject' in answer) waiting.reject(answer.reject);
      }
      held.delete(command);
    },
  };
  const answerSettings = (command: string, args: Record<string, unknown>): unknown => {
    if (command === 'get_workspace_settings_snapshot') return structuredClone(double.settings);
    const input = args.input as Record<string, unknown>;
    const settings = double.settings as Record<string, Record<string, unknown>>;
    if (command === 'update_privacy_settings') {
      settings.privacy = { ...settings.privacy, maskEnabled: input.maskEnabled };
    } else if (command === 'platform_settings_update') {
      // The interface sends the model only; the host stores it trimmed.
      if (typeof input.model === 'string') settings.platform = { ...settings.platform, model: input.model.trim() };
    } else {
      Object.assign(settings, { locale: input.locale, theme: input.theme });
      settings.editor = { ...settings.editor, autoSave: input.autoSave, autoSaveIntervalMs: input.autoSaveIntervalMs };
      settings.window = { ...settings.window, rememberWindowState: input.rememberWindowState, minimizeToTray: input.minimizeToTray };
    }
    return structuredClone(settings);
  };
  const settingsCommands = ['get_workspace_settings_snapshot', 'update_workspace_appearance_settings', 'update_privacy_settings', 'platform_settings_update'];
  window.__bridgeDouble = double;
  window.__QUORVANE__ = {
    invoke(command: string, args: Record<string, unknown> = {}) {
      double.calls.push({ command, args: structuredClone(args) });
      if (Array.isArray(config.relayed) && config.relayed.includes(command) && window.__bridgeRelay) return window.__bridgeRelay(command, args);
      const keyed = double.keyed[command];
      const answer = keyed ? keyed.answers[String(args[keyed.arg])] : double.answers[command];
      if (!answer && double.settings && settingsCommands.includes(command)) return Promise.resolve(answerSettings(command, args));
      if (!answer && config.relayed === 'unanswered' && window.__bridgeRelay) return window.__bridgeRelay(command, args);
      if (!answer && command === 'decode_text_file') {
        try {
          return Promise.resolve(new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(args.bytes as number[])));
        } catch {
          return Promise.reject('这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 编码后重试。');
        }
      }
      if (!answer) return Promise.reject(`command ${command} is not built yet`);
      if ('resolve' in answer) return Promise.resolve(structuredClone(answer.resolve));
      if ('reject' in answer) return Promise.reject(answer.reject);
      return new Promise((resolve, reject) => held.set(command, [...(held.get(command) ?? []), { resolve, reject }]));
    },
    listen(event: string, callback: (event: { event: string; payload: unknown }) => void) {
      const set = listeners.get(event) ?? new Set();
      set.add(callback);
      listeners.set(event, set);
      return () => set.delete(callback);
    },
  };
}

export async function installBridgeDouble(page: Page, config: BridgeDoubleConfig = {}): Promise<void> {
  await page.addInitScript(installInPage, config);
}

export function recordedCalls(page: Page, command?: string): Promise<RecordedCall[]> {
  return page.evaluate((name) => window.__bridgeDouble.calls.filter((call) => !name || call.command === name), command);
}

export const desktopBootstrap = {
  appName: 'Quorvane',
  appVersion: '1.8.12',
  frontendShell: 'react',
  runtime: 'webkitgtk',
  platform: 'linux',
  buildChannel: 'stable',
  branch: 'main',
  runtimeMode: 'webkitgtk',
  supportsNativeCommands: true,
  limitations: [],
};

export function settingsDocument(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    schemaVersion: 1,
    locale: 'zh',
    theme: 'system',
    ai: { defaultProvider: 'openai', providerConfigs: {}, exaPoolBaseUrl: '', resumeImportVisionModel: null, deepseekSearchBaseUrl: '' },
    editor: { autoSave: true, autoSaveIntervalMs: 500 },
    window: { rememberWindowState: true, restoreLastWorkspace: true, minimizeToTray: true },
    sync: { webdav: { serverUrl: '', username: '', remotePath: 'Quorvane', syncMode: 'manual', autoSyncIntervalMinutes: 60, lastSnapshotName: null, lastBackupAtEpochMs: null, lastRestoreAtEpochMs: null } },
    platform: { baseUrl: '', model: '' },
    privacy: { maskEnabled: true },
    updatedAtEpochMs: 1,
    ...overrides,
  };
}
