import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';

test.use({ baseURL: harnessOrigin });

test.beforeEach(async ({ page }) => {
  await page.goto('/index.html');
  await expect(page.getByTestId('answer')).toHaveText('pending');
});

test('a bare confirmation keeps its line break, uses the default texts and focuses cancel', async ({ page }) => {
  await page.evaluate(() => window.askConfirm('第一行\n第二行'));
  const dialog = page.getByRole('alertdialog');
  await expect(dialog.getByRole('heading', { name: '请确认' })).toBeVisible();
  const message = dialog.locator('[data-slot=alert-dialog-description]');
  await expect(message).toHaveText('第一行\n第二行');
  expect((await message.boundingBox())!.height).toBeGreaterThan(30);
  await expect(dialog.getByRole('button', { name: '取消' })).toBeFocused();
  await expect(dialog.getByRole('button', { name: '确定' })).toHaveAttribute('data-variant', 'default');
  await page.keyboard.press('Enter');
  await expect(page.getByTestId('answer')).toHaveText('false');
  await expect(dialog).toHaveCount(0);
});

test('a confirmation in the English interface asks in English where the caller gives no texts', async ({ page }) => {
  await page.goto('/index.html?lang=en');
  await page.evaluate(() => window.askConfirm('Delete it?', { destructive: true }));
  const dialog = page.getByRole('alertdialog');
  await expect(dialog.getByRole('heading', { name: 'Please confirm' })).toBeVisible();
  await expect(dialog.getByRole('button', { name: 'Cancel' })).toBeFocused();
  await expect(dialog.getByRole('button', { name: 'OK' })).toHaveAttribute('data-variant', 'destructive');
});

test('Escape answers false; a click outside the box changes nothing', async ({ page }) => {
  await page.evaluate(() => window.askConfirm('删除这份简历？', { destructive: true, okLabel: '删除', title: '删除简历' }));
  const dialog = page.getByRole('alertdialog');
  await expect(dialog.getByRole('button', { name: '删除' })).toHaveAttribute('data-variant', 'destructive');
  await page.mouse.click(10, 10);
  await expect(dialog).toBeVisible();
  await expect(page.getByTestId('answer')).toHaveText('pending');
  await page.keyboard.press('Escape');
  await expect(page.getByTestId('answer')).toHaveText('false');
});

test('the action button answers true', async ({ page }) => {
  await page.evaluate(() => window.askConfirm('继续？', { okLabel: '继续', cancelLabel: '算了' }));
  await page.getByRole('alertdialog').getByRole('button', { name: '继续' }).click();
  await expect(page.getByTestId('answer')).toHaveText('true');
  await page.evaluate(() => window.askConfirm('再来一次？'));
  await expect(page.getByRole('alertdialog').getByRole('button', { name: '取消' })).toBeFocused();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await expect(page.getByTestId('answer')).toHaveText('true');
});

test('a second question while one is open answers the first with false', async ({ page }) => {
  await page.evaluate(() => window.askConfirm('第一个问题'));
  await expect(page.getByRole('alertdialog')).toContainText('第一个问题');
  await page.evaluate(() => window.askConfirm('第二个问题'));
  await expect(page.getByRole('alertdialog')).toContainText('第二个问题');
  await expect.poll(() => page.evaluate(() => window.settledConfirms)).toEqual(['第一个问题: false']);
  await page.getByRole('alertdialog').getByRole('button', { name: '确定' }).click();
  await expect.poll(() => page.evaluate(() => window.settledConfirms)).toEqual(['第一个问题: false', '第二个问题: true']);
});

test('a closed confirmation gives the focus back to the control that asked, whichever way it closed', async ({ page }) => {
  const asker = page.getByRole('button', { name: '提问' });
  for (const close of ['Escape', 'Enter', 'Tab+Enter']) {
    await asker.focus();
    await page.keyboard.press('Enter');
    await expect(page.getByRole('alertdialog')).toBeVisible();
    for (const key of close.split('+')) await page.keyboard.press(key);
    await expect(page.getByRole('alertdialog')).toHaveCount(0);
    await expect(asker, close).toBeFocused();
  }
});
