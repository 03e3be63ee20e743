// Every menu and picker by keyboard alone, in both languages and both themes: each opens with
// the focus inside, the arrow keys move through its items, Escape closes it and the focus is
// back on its button; a confirmation asked from the menu gives the focus back too, and a month
// field is named with the month it holds.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { documentRecord, documentSummary } from './resumeFixtures';

const summary = documentSummary('doc-1', 'Backend resume', Date.parse('2026-03-01T08:00:00Z'));
const record = documentRecord(summary, [
  { id: 's-info', sectionType: 'personal_info', title: 'Personal', content: { fullName: 'Lin Wei' } },
  { id: 's-work', sectionType: 'work_experience', title: 'Work', content: { items: [{ id: 'w1', company: 'Acme', position: 'Engineer', startDate: '2021-07', endDate: '', description: '' }] } },
]);

// The menus and pickers this file walks, by source under ui/src.
const walkedPopups = ['views/dashboard/DocumentMenu.tsx', 'editor/forms/MonthPicker.tsx'];

test('every menu and grid picker of the sources is walked here', () => {
  const root = resolve('src');
  const popups = readdirSync(root, { recursive: true, encoding: 'utf8' })
    .filter((path) => path.endsWith('.tsx') && !path.endsWith('.test.tsx'))
    .filter((path) => /role="(menu|grid)"/.test(readFileSync(join(root, path), 'utf8')));
  expect(popups.sort()).toEqual([...walkedPopups].sort());
});

const words = {
  en: { more: 'More', items: ['Rename', 'Duplicate', 'Delete'], expand: 'Expand section', start: 'Start Date', end: 'End Date', named: (label: string, value: string) => `${label}: ${value}`, month: (month: number) => ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][month - 1], date: (year: number, month: string) => `${month} ${year}` },
  zh: { more: '更多', items: ['重命名', '复制', '删除'], expand: '展开模块', start: '开始时间', end: '结束时间', named: (label: string, value: string) => `${label}：${value}`, month: (month: number) => `${month}月`, date: (year: number, month: string) => `${year}年${month}` },
};

async function open(page: Page, route: string, locale: string, theme: string) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: record },
      save_document: { resolve: null },
    },
    settings: settingsDocument({ locale, theme }),
  });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(route);
}

const focusedText = (page: Page) => page.evaluate(() => (document.activeElement as HTMLElement | null)?.innerText.trim() ?? '');

for (const locale of ['en', 'zh'] as const) {
  for (const theme of ['light', 'dark']) {
    const word = words[locale];
    test(`the card menu moves with the arrow keys, closes on Escape and its confirmation gives the focus back in ${locale}, ${theme}`, async ({ page }) => {
      await open(page, '/dashboard', locale, theme);
      const more = page.getByTestId('resume-card').first().getByRole('button', { name: word.more });
      await more.focus();
      await page.keyboard.press('Enter');
      await expect(page.getByRole('menu')).toBeVisible();
      const [rename, duplicate, remove] = word.items;
      const moves: [string, string][] = [['', rename], ['ArrowDown', duplicate], ['ArrowDown', remove], ['ArrowDown', rename], ['ArrowUp', remove], ['Home', rename], ['End', remove]];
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

    test(`the month picker moves over the months as a grid, closes on Escape and names the chosen month in ${locale}, ${theme}`, async ({ page }) => {
      await open(page, '/editor/doc-1', locale, theme);
      await page.locator('[data-section-id="s-work"]').getByRole('button', { name: word.expand }).click();
      const start = page.getByRole('button', { name: word.named(word.start, word.date(2021, word.month(7))) });
      await expect(start).toBeVisible();
      await expect(page.getByRole('button', { name: word.end, exact: true })).toBeVisible();
      await start.focus();
      await page.keyboard.press('Enter');
      const grid = page.getByRole('grid', { name: '2021' });
      await expect(grid).toBeVisible();
      const moves: [string, number][] = [['', 7], ['ArrowRight', 8], ['ArrowDown', 12], ['ArrowDown', 12], ['ArrowUp', 8], ['Home', 5], ['ArrowLeft', 4], ['End', 4]];
      for (const [key, month] of moves) {
        if (key) await page.keyboard.press(key);
        await expect.poll(() => focusedText(page), `after ${key || 'opening'}`).toBe(word.month(month));
      }
      await page.keyboard.press('Escape');
      await expect(grid).toHaveCount(0);
      await expect(start).toBeFocused();

      await page.keyboard.press('Enter');
      await expect.poll(() => focusedText(page)).toBe(word.month(7));
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Enter');
      await expect(grid).toHaveCount(0);
      await expect(page.getByRole('button', { name: word.named(word.start, word.date(2021, word.month(6))) })).toBeFocused();
    });
  }
}
