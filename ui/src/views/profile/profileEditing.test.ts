import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { normalizeLoadedProfile } from './profileModel';
import { useProfileEditing } from './useProfileEditing';

describe('normalizeLoadedProfile', () => {
  it('fills missing basics, keeps unknown keys, and repairs version and links', () => {
    const profile = normalizeLoadedProfile({ version: 0, basics: { fullName: 'Li', nickname: 'L', customLinks: 'x' }, modules: 'none' });
    expect(profile.version).toBe(1);
    expect(profile.basics).toMatchObject({ fullName: 'Li', nickname: 'L', customLinks: [], github: '', expectedSalary: '' });
    expect(profile.modules).toEqual([]);
    expect(profile.updatedAtEpochMs).toBe(0);
    expect(normalizeLoadedProfile({ version: 3, modules: [{ id: 'm', kind: 'hobbies', title: 'H', text: 't', items: [1] }] })).toMatchObject({
      version: 3,
      modules: [{ id: 'm', kind: 'hobbies', items: [1] }],
    });
  });
});

describe('saving the career profile', () => {
  let bridge: FakeBridge;
  const saves = () => bridge.calls.filter((call) => call.command === 'save_career_profile');

  beforeEach(() => {
    vi.useFakeTimers();
    bridge = installFakeBridge({ get_career_profile: () => ({ version: 1, basics: { fullName: 'Li' }, modules: [], updatedAtEpochMs: 5 }), save_career_profile: () => null });
  });
  afterEach(() => {
    bridge.remove();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  async function mounted() {
    const hook = renderHook(() => useProfileEditing(() => {}));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    return hook;
  }
  const setName = (hook: Awaited<ReturnType<typeof mounted>>, fullName: string) =>
    act(() => hook.result.current.update((profile) => ({ ...profile, basics: { ...profile.basics, fullName } })));

  it('saves once, 800 ms after the second of two edits 500 ms apart', async () => {
    const hook = await mounted();
    setName(hook, 'Li L');
    await act(async () => vi.advanceTimersByTimeAsync(500));
    setName(hook, 'Li Lei');
    await act(async () => vi.advanceTimersByTimeAsync(799));
    expect(saves()).toHaveLength(0);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(saves()).toHaveLength(1);
    expect(saves()[0]!.args.profile).toMatchObject({ version: 1, basics: { fullName: 'Li Lei', customLinks: [] } });
    expect(hook.result.current.status).toEqual({ kind: 'saved' });
  });

  it('sends the waiting change when the page is left', async () => {
    const hook = await mounted();
    setName(hook, 'typed before leaving');
    hook.unmount();
    expect(saves()).toHaveLength(1);
    expect(saves()[0]!.args.profile).toMatchObject({ basics: { fullName: 'typed before leaving' } });
  });

  it('shows a failed save instead of returning quietly to idle', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge.handlers.save_career_profile = () => {
      throw 'failed to write career profile: database is locked';
    };
    const hook = await mounted();
    await act(async () => hook.result.current.saveNow());
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(hook.result.current.status).toEqual({ kind: 'failed', message: '写入 career profile 失败：database is locked' });
  });
});
