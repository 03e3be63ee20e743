import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ConfirmProvider } from '../../components/confirm/ConfirmProvider';
import { initInterfaceTexts } from '../../i18n/texts';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { CareerProfilePage } from './CareerProfilePage';

let bridge: FakeBridge | undefined;
beforeAll(() => {
  initInterfaceTexts();
});
afterEach(() => {
  cleanup();
  bridge?.remove();
});

describe('the career profile page', () => {
  it('shows only the spinner until its load finishes', async () => {
    let answer: (profile: unknown) => void = () => undefined;
    bridge = installFakeBridge({ get_career_profile: () => new Promise((resolve) => (answer = resolve)), save_career_profile: () => null });
    render(
      <ConfirmProvider>
        <CareerProfilePage />
      </ConfirmProvider>,
    );
    const page = screen.getByTestId('profile-page');
    expect(page.getAttribute('role')).toBe('status');
    expect(page.querySelectorAll('button, input, h1, h2')).toHaveLength(0);
    answer({ version: 1, basics: {}, modules: [], updatedAtEpochMs: 1 });
    expect(await screen.findByRole('heading', { level: 1 })).toBeTruthy();
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('shows a stored profile whose custom links and entries hold nulls, skipping them', async () => {
    const stored = {
      version: 1,
      basics: { fullName: 'Li Lei', customLinks: [null, { label: 'Blog', url: 'https://b.dev' }, 'text'] },
      modules: [{ id: 'w', kind: 'work_experience', title: 'Work', text: '', items: [null, { company: 'Acme' }] }],
      updatedAtEpochMs: 1,
    };
    bridge = installFakeBridge({ get_career_profile: () => stored, save_career_profile: () => null });
    render(
      <ConfirmProvider>
        <CareerProfilePage />
      </ConfirmProvider>,
    );
    const links = await screen.findAllByTestId('custom-link');
    expect(links.map((link) => Array.from(link.querySelectorAll('input'), (input) => input.value))).toEqual([['Blog', 'https://b.dev']]);
  });
});
