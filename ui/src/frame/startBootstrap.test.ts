import { afterEach, describe, expect, it, vi } from 'vitest';
import { fallbackBootstrapContext } from '../desktop/fallbacks';
import { installFakeBridge } from '../testing/fakeBridge';

const hostRecord = { appName: 'Quorvane', appVersion: '1.8.12', runtimeMode: 'desktop' };

// Each case evaluates the module afresh, as a page load does.
async function startPage() {
  vi.resetModules();
  return import('./startBootstrap');
}

afterEach(() => {
  delete window.__QUORVANE__;
  vi.restoreAllMocks();
});

describe('the bootstrap read sent at start', () => {
  it('is sent once as the page starts, and the root loader takes its answer without asking again', async () => {
    const bridge = installFakeBridge({ get_bootstrap_context: () => hostRecord });
    const { loadBootstrapContext } = await startPage();
    expect(bridge.calls).toEqual([{ command: 'get_bootstrap_context', args: {} }]);
    expect(await loadBootstrapContext()).toEqual(hostRecord);
    expect(bridge.calls).toHaveLength(1);
  });

  it('is used once: a later load of the root route reads the record again', async () => {
    const bridge = installFakeBridge({ get_bootstrap_context: () => hostRecord });
    const { loadBootstrapContext } = await startPage();
    await loadBootstrapContext();
    bridge.handlers.get_bootstrap_context = () => ({ ...hostRecord, appVersion: '1.9.0' });
    expect(await loadBootstrapContext()).toEqual({ ...hostRecord, appVersion: '1.9.0' });
    expect(bridge.calls).toHaveLength(2);
  });

  it('gives the fallback record when the host refuses it or is absent, as the loader did before', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    installFakeBridge({ get_bootstrap_context: () => { throw 'the host refused'; } });
    expect(await (await startPage()).loadBootstrapContext()).toEqual(fallbackBootstrapContext);
    delete window.__QUORVANE__;
    expect(await (await startPage()).loadBootstrapContext()).toEqual(fallbackBootstrapContext);
    expect(warn).toHaveBeenCalledTimes(2);
  });
});
