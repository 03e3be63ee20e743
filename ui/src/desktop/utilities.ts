// Host facilities that are not app commands, and helpers that every view may need.
import { invokeCommand, isDesktopRuntime } from './bridge';
import type { BootstrapContext } from './records';

export function isBrowserFallback(context: BootstrapContext): boolean {
  return context.runtimeMode === 'browser_fallback';
}

// Opens a link outside the interface: the system's default handler in the desktop program,
// a new tab (without a way back to this page) in a browser.
export async function openExternalUrl(url: string): Promise<void> {
  const target = url.trim();
  if (!target) throw new Error('Missing URL.');
  if (isDesktopRuntime()) {
    await invokeCommand<unknown>('plugin:opener|open_url', { url: target, with: null });
    return;
  }
  if (typeof window === 'undefined') throw new Error('Unable to open URL in the current runtime.');
  const opened = window.open(target, '_blank', 'noopener,noreferrer');
  if (opened) {
    opened.opener = null;
  } else {
    window.location.assign(target);
  }
}

// Restarts the program through the shell's process facility, else through the app's own command.
export async function restartApp(): Promise<void> {
  try {
    await invokeCommand<unknown>('plugin:process|restart');
  } catch {
    await invokeCommand<unknown>('restart_app');
  }
}

export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
