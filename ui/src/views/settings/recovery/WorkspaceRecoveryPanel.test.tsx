import { cleanup, render, screen } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { initInterfaceTexts } from '../../../i18n/texts';
import { WorkspaceRecoveryPanel } from './WorkspaceRecoveryPanel';

const answering = (reply: () => unknown) => {
  window.__QUORVANE__ = {
    invoke: async (command: string) => {
      if (command !== 'get_workspace_recovery_status') throw new Error(`unexpected ${command}`);
      return reply();
    },
  } as typeof window.__QUORVANE__;
};

beforeAll(() => {
  initInterfaceTexts();
});

afterEach(() => {
  cleanup();
  delete window.__QUORVANE__;
});

describe("the recovery panel shows the host's failures in the interface's language", () => {
  const status = { current: 'userData', candidates: [], pending: null, lastApplied: null, problem: '当前数据库暂时不可读，未切换工作区' };

  it.each([
    ['en', 'a recorded problem', () => status, 'The current database cannot be read for now; the workspace was not switched'],
    ['zh', 'a recorded problem', () => status, '当前数据库暂时不可读，未切换工作区'],
    ['en', 'a failed command', () => Promise.reject('读取恢复记录失败：gone'), 'Could not read the recovery record: gone'],
  ])('in %s, %s', async (language, _case, reply, shown) => {
    await i18next.changeLanguage(language);
    answering(reply);
    render(<WorkspaceRecoveryPanel />);
    expect(await screen.findByText(shown)).toBeTruthy();
  });
});
