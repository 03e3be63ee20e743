// A stand-in for the host bridge in Vitest: answers commands from a table of handlers,
// records every call, and lets a test emit host events.
import { vi } from 'vitest';
import type { DesktopBridge, DesktopEvent } from '../desktop/bridge';

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  calls: { command: string; args: Record<string, unknown> }[];
  handlers: Record<string, CommandHandler>;
  emit(event: string, payload: unknown): void;
  remove(): void;
}

// The host's reading of a text file, for files the tests write in UTF-8 (the encodings
// themselves are the host's tests' concern).
const decodeUtf8TextFile: CommandHandler = (args) => new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(args.bytes as number[]));

// A handler that throws rejects the call with what it threw, as the host rejects with its message.
export function installFakeBridge(handlers: Record<string, CommandHandler> = {}): FakeBridge {
  handlers.decode_text_file ??= decodeUtf8TextFile;
  const listeners = new Map<string, Set<(event: DesktopEvent) => void>>();
  const fake: FakeBridge = {
    calls: [],
    handlers,
    emit(event, payload) {
      for (const listener of listeners.get(event) ?? []) listener({ event, payload });
    },
    remove() {
      delete window.__QUORVANE__;
    },
  };
  const bridge: DesktopBridge = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown> = {}) => {
      fake.calls.push({ command, args });
      const handler = fake.handlers[command];
      if (!handler) throw `Command ${command} not found`;
      return handler(args);
    }),
    listen(event, callback) {
      const set = listeners.get(event) ?? new Set();
      set.add(callback);
      listeners.set(event, set);
      return () => set.delete(callback);
    },
  };
  window.__QUORVANE__ = bridge;
  return fake;
}
