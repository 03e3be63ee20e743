// The page's side of the host bridge. Inside the desktop program the host installs
// window.__QUORVANE__ before any script runs; anywhere else it is absent, and its absence is
// what marks the page as running outside the desktop runtime.
export interface DesktopEvent<T = unknown> {
  event: string;
  payload: T;
}

export interface DesktopBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (event: DesktopEvent) => void): () => void;
}

declare global {
  interface Window {
    __QUORVANE__?: DesktopBridge;
  }
}

function desktopBridge(): DesktopBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__QUORVANE__;
}

export function isDesktopRuntime(): boolean {
  return desktopBridge() !== undefined;
}

export class DesktopUnavailableError extends Error {
  constructor(command: string) {
    super(`Desktop bridge is not available for command ${command}.`);
    this.name = 'DesktopUnavailableError';
  }
}

// Calls a host command (an app command by its name, a shell facility as "plugin:NAME|COMMAND").
// Resolves with the parsed JSON answer; rejects with the host's message string, or with
// DesktopUnavailableError outside the desktop program.
export function invokeCommand<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = desktopBridge();
  if (!bridge) return Promise.reject(new DesktopUnavailableError(command));
  return bridge.invoke(command, args ?? {}) as Promise<T>;
}

// Registers a listener for a host event and resolves with its unlisten function; rejects
// outside the desktop program or when the bridge refuses the registration.
export async function listenDesktopEvent<T>(event: string, handler: (event: DesktopEvent<T>) => void): Promise<() => void> {
  const bridge = desktopBridge();
  if (!bridge) throw new Error(`Unable to listen to ${event} outside the desktop runtime.`);
  return bridge.listen(event, handler as (event: DesktopEvent) => void);
}
