// The page's side of the host bridge. Inside the desktop program the host installs
// window.__QUORVANE__ before any script runs; anywhere else it is absent.
export interface DesktopBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, callback: (event: { event: string; payload: unknown }) => void): () => void;
}

declare global {
  interface Window {
    __QUORVANE__?: DesktopBridge;
  }
}

export function desktopBridge(): DesktopBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__QUORVANE__;
}

export class DesktopUnavailableError extends Error {
  constructor(command: string) {
    super(`Desktop bridge is not available for command ${command}.`);
    this.name = 'DesktopUnavailableError';
  }
}

// Calls a host command; rejects with the host's message string, or with
// DesktopUnavailableError outside the desktop program.
export function invokeCommand<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = desktopBridge();
  if (!bridge) return Promise.reject(new DesktopUnavailableError(command));
  return bridge.invoke(command, args) as Promise<T>;
}
