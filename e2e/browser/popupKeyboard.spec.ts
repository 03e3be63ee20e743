// The card menu and the month picker by keyboard alone: each opens with the focus inside, the
// arrow keys move through its items, Escape closes it and the focus is back on its button; a
// confirmation asked from the menu gives the focus back too, and a month field is named with
// the month it holds.
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { documentRecord, documentSummary } from './resumeFixtures';

const summary = documentSummary('doc-1', 'Backend resume', Date.parse('2026-03-01T08:00:00Z'));
const record = documentRecord(summary, [
  { id: 's-info', sectionType: 'personal_info', title: 'Personal', content: { fullName: 'Lin Wei' } },
  { id: 's-work', sectionType: 'work_experience', title: 'Work', content: { items: [{ id: 'w1', company: 'Acme', position: 'Engineer', startDate: '2021-07', endDate: '', description: '' }] } },
]);

async function open(page: Page, route: string) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: record },
      save_document: { resolve: null },
    },
    settings: settingsDocument({ locale: 'en' }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(route);
}

const focusedText = (page: Page) => page.evaluate(() => (document.activeElement as HTMLElement | null)?.innerText.trim() ?? '');

test('the card menu moves with the arrow keys, closes on Escape and its confirmation gives the focus back', async ({ page }) => {
  await open(page, '/dashboard');
  const more = page.getByTestId('resume-card').first().getByRole('button', { name: 'More' });
  await more.focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('menu')).toBeVisible();
  const moves: [string, string][] = [['', 'Rename'], ['ArrowDown', 'Duplicate'], ['ArrowDown', 'Delete'], ['ArrowDown', 'Rename'], ['ArrowUp', 'Delete'], ['Home', 'Rename'], ['End', 'Delete']];
  for (const [key, item] of moves) {
    if (key) await page.keyboard.press(key);
    expect(await focusedText(page), `after ${key || 'opening'}`).toBe(item);
  }
  await page.keyboard.press('Escape');
  await expect(page.getByRole('menu')).toHaveCount(0);
  await expect(more).toBeFocused();

  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  const question = page.getByRole('alertdialog');
  await expect(question).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(question).toHaveCount(0);
  await expect(more).toBeFocused();
});

test('the month picker moves over the months as a grid, closes on Escape and names the chosen month', async ({ page }) => {
  await open(page, '/editor/doc-1');
  await page.locator('[data-section-id="s-work"]').getByRole('button', { name: 'Expand section' }).click();
  const start = page.getByRole('button', { name: 'Start Date: Jul 2021' });
  await expect(start).toBeVisible();
  await expect(page.getByRole('button', { name: 'End Date', exact: true })).toBeVisible();
  await start.focus();
  await page.keyboard.press('Enter');
  const grid = page.getByRole('grid', { name: '2021' });
  await expect(grid).toBeVisible();
  const moves: [string, string][] = [['', 'Jul'], ['ArrowRight', 'Aug'], ['ArrowDown', 'Dec'], ['ArrowDown', 'Dec'], ['ArrowUp', 'Aug'], ['Home', 'May'], ['ArrowLeft', 'Apr'], ['End', 'Apr']];
  for (const [key, month] of moves) {
    if (key) await page.keyboard.press(key);
    await expect.poll(() => focusedText(page), `after ${key || 'opening'}`).toBe(month);
  }
  await page.keyboard.press('Escape');
  await expect(grid).toHaveCount(0);
  await expect(start).toBeFocused();

  await page.keyboard.press('Enter');
  await expect.poll(() => focusedText(page)).toBe('Jul');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Enter');
  await expect(grid).toHaveCount(0);
  await expect(page.getByRole('button', { name: 'Start Date: Jun 2021' })).toBeFocused();
});
