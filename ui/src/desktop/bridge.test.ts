import { afterEach, describe, expect, it, vi } from 'vitest';
import { DesktopUnavailableError, invokeCommand } from './bridge';

describe('invokeCommand', () => {
  afterEach(() => {
    delete window.__QUORVANE__;
  });

  it('rejects outside the desktop program', async () => {
    await expect(invokeCommand('get_bootstrap_context')).rejects.toBeInstanceOf(DesktopUnavailableError);
  });

  it('passes the name and arguments through and keeps the host message on failure', async () => {
    const invoke = vi.fn((command: string) =>
      command === 'get_bootstrap_context' ? Promise.resolve({ appVersion: '1.8.12' }) : Promise.reject('Command nope not found'),
    );
    window.__QUORVANE__ = { invoke, listen: () => () => {} };
    await expect(invokeCommand('get_bootstrap_context')).resolves.toEqual({ appVersion: '1.8.12' });
    expect(invoke).toHaveBeenCalledWith('get_bootstrap_context', {});
    await expect(invokeCommand('nope', { a: 1 })).rejects.toBe('Command nope not found');
  });
});
