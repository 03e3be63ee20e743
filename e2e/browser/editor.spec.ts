import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument } from './bridgeDouble';
import { documentRecord, documentSummary, everySection, type SectionFixture } from './resumeFixtures';

const summary = documentSummary('doc-1', '后端工程师简历', Date.parse('2026-03-01T08:00:00Z'));

async function openEditor(page: Page, sections: SectionFixture[] = everySection, init?: () => void) {
  if (init) await page.addInitScript(init);
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      get_document: { resolve: documentRecord(summary, sections) },
      save_document: { resolve: null },
    },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto('/editor/doc-1');
  await expect(page.getByTestId('editor-page')).toBeVisible();
}

const card = (page: Page, id: string) => page.locator(`[data-section-id="${id}"]`);

async function expand(page: Page, id: string) {
  await card(page, id).getByRole('button', { name: '展开模块' }).click();
}

async function savedContent(page: Page, id: string): Promise<Record<string, unknown> | undefined> {
  const last = (await recordedCalls(page, 'save_document')).at(-1);
  const sections = (last?.args.input as { sections: { id: string; content: Record<string, unknown> }[] } | undefined)?.sections;
  return sections?.find((section) => section.id === id)?.content;
}

test('every form of the eleven section types opens in its card', async ({ page }) => {
  await openEditor(page);
  await expect(page.getByTestId('preview-panel')).toBeVisible();
  for (const section of everySection) {
    await expand(page, section.id);
    await expect(card(page, section.id).getByText('Unknown section type')).toHaveCount(0);
    await card(page, section.id).scrollIntoViewIfNeeded();
    await card(page, section.id).screenshot({ path: `../build/ui-editor-form-${section.sectionType}.png` });
  }
  await page.screenshot({ path: '../build/ui-editor.png' });
  expect(await recordedCalls(page, 'save_document')).toHaveLength(0);
});

test('the link button without a selection inserts a stand-in link and selects the address to type over', async ({ page }) => {
  await openEditor(page);
  await expand(page, 's-sum');
  const box = card(page, 's-sum').getByPlaceholder('支持 Markdown：加粗、斜体、删除线、代码、链接…');
  await box.fill('见 ');
  await card(page, 's-sum').getByRole('button', { name: '链接', exact: true }).click();
  await expect(box).toHaveValue('见 [链接文字](url)');
  await page.keyboard.type('https://lilei.dev');
  await expect(box).toHaveValue('见 [链接文字](https://lilei.dev)');
  await expect.poll(() => savedContent(page, 's-sum')).toEqual({ text: '见 [链接文字](https://lilei.dev)' });
});

test('clearing a job end date stores null and makes the job current; choosing one again ends it', async ({ page }) => {
  await openEditor(page);
  await expand(page, 's-work');
  const endDate = card(page, 's-work').getByRole('button', { name: '结束时间' });
  await expect(endDate).toHaveText('2023年5月');
  await endDate.click();
  await page.getByRole('dialog', { name: '结束时间' }).getByRole('button', { name: '清除' }).click();
  // An open end is the current job, shown as such.
  await expect(endDate).toHaveText('至今');
  await expect.poll(async () => ((await savedContent(page, 's-work'))?.items as Record<string, unknown>[])?.[0]).toMatchObject({ endDate: null, current: true, location: '杭州' });

  await endDate.click();
  await page.getByRole('dialog', { name: '结束时间' }).getByRole('button', { name: '6月' }).click();
  await expect.poll(async () => ((await savedContent(page, 's-work'))?.items as Record<string, unknown>[])?.[0]).toMatchObject({ endDate: expect.stringMatching(/^\d{4}-06$/), current: false });

  await expand(page, 's-edu');
  const eduEnd = card(page, 's-edu').getByRole('button', { name: '结束时间' });
  await expect(eduEnd).toHaveText('结束时间');
  await eduEnd.click();
  await page.getByRole('dialog', { name: '结束时间' }).getByRole('button', { name: '清除' }).click();
  await expect.poll(async () => ((await savedContent(page, 's-edu'))?.items as Record<string, unknown>[])?.[0]).toMatchObject({ endDate: '' });
});

test('QR links are checked on leaving the box, and every keystroke is stored', async ({ page }) => {
  await openEditor(page);
  await expand(page, 's-qr');
  const qr = card(page, 's-qr');
  const cases: [string, boolean][] = [
    ['example.com', true],
    ['intranet', false],
    ['http://localhost:8080/me', true],
    ['https://example.c', false],
    ['10.0.0.7', true],
    ['ftp://files.example.com', false],
  ];
  for (const _ of cases) await qr.getByRole('button', { name: '添加二维码' }).click();
  const urls = qr.getByPlaceholder('链接');
  for (const [index, [url]] of cases.entries()) {
    await urls.nth(index).fill(url);
    await urls.nth(index).blur();
  }
  for (const [index, [, valid]] of cases.entries()) {
    await expect(urls.nth(index)).toHaveAttribute('aria-invalid', String(!valid));
    if (!valid) await expect(urls.nth(index)).toHaveAttribute('title', '请输入有效的链接地址');
  }
  await urls.nth(1).fill('intranet.dev');
  await expect(urls.nth(1)).toHaveAttribute('aria-invalid', 'false');
  await expect.poll(async () => ((await savedContent(page, 's-qr'))?.items as { url: string }[])?.map((item) => item.url)).toEqual(['example.com', 'intranet.dev', 'http://localhost:8080/me', 'https://example.c', '10.0.0.7', 'ftp://files.example.com']);
  await qr.screenshot({ path: '../build/ui-editor-qr-check.png' });

  const before = ((await savedContent(page, 's-qr'))?.items as unknown[]).length;
  await qr.getByRole('button', { name: '自动检测' }).click();
  await expect.poll(async () => ((await savedContent(page, 's-qr'))?.items as { url: string }[]).length).toBe(before + 1);
  await qr.getByRole('button', { name: '自动检测' }).click();
  await page.waitForTimeout(700);
  expect(((await savedContent(page, 's-qr'))?.items as { label: string; url: string }[]).at(-1)).toMatchObject({ label: 'Website', url: 'https://lilei.dev' });
  expect(((await savedContent(page, 's-qr'))?.items as unknown[]).length).toBe(before + 1);
});

test('a 1600×1200 avatar is stored as a 200×150 JPEG', async ({ page }) => {
  await openEditor(page);
  await expand(page, 's-info');
  const png = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 1600;
    canvas.height = 1200;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#3366cc';
    context.fillRect(0, 0, 1600, 1200);
    return canvas.toDataURL('image/png').split(',')[1]!;
  });
  await card(page, 's-info').getByTestId('avatar-input').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') });
  await expect(card(page, 's-info').getByTestId('avatar-image')).toBeVisible();
  await expect.poll(async () => String((await savedContent(page, 's-info'))?.avatar ?? '')).toMatch(/^data:image\/jpeg;base64,/);
  const avatar = String((await savedContent(page, 's-info'))!.avatar);
  const size = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    return [image.naturalWidth, image.naturalHeight];
  }, avatar);
  expect(size).toEqual([200, 150]);
  expect(await savedContent(page, 's-info')).toMatchObject({ fullName: '李雷', linkedin: 'in/lilei' });
});

test.describe('GitHub lookup', () => {
  let server: Server;
  let base = '';
  const requests: string[] = [];

  test.beforeAll(async () => {
    server = createServer((request, response) => {
      requests.push(request.url ?? '');
      const headers = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': '*', 'Content-Type': 'application/json' };
      if (request.method === 'OPTIONS') return void response.writeHead(204, headers).end();
      if (request.url === '/repos/lilei/ledger') return void response.writeHead(200, headers).end(JSON.stringify({ name: 'ledger', stargazers_count: 321, description: 'Double-entry ledger' }));
      if (request.url === '/repos/lilei/known') return void response.writeHead(200, headers).end(JSON.stringify({ name: 'renamed upstream', stargazers_count: 9, description: 'changed' }));
      response.writeHead(404, headers).end('{"message":"Not Found"}');
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  test.afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  test('typing an address looks it up after a pause; the stored entry is refreshed for stars only', async ({ page }) => {
    requests.length = 0;
    const sections = [{ id: 's-gh', sectionType: 'github', title: 'GitHub 项目', content: { items: [{ id: 'g0', repoUrl: 'https://github.com/lilei/known', name: 'mine', stars: 1, description: 'my words', language: 'Go' }] } }];
    // The pages may reach only the real lookup address, so its requests are handed to the stand-in.
    await page.route('https://api.github.com/**', async (route) => route.fulfill({ response: await route.fetch({ url: base + new URL(route.request().url()).pathname }) }));
    await openEditor(page, sections);
    await expand(page, 's-gh');
    const gh = card(page, 's-gh');
    await expect.poll(async () => ((await savedContent(page, 's-gh'))?.items as Record<string, unknown>[])?.[0]).toEqual({ id: 'g0', repoUrl: 'https://github.com/lilei/known', name: 'mine', stars: 9, description: 'my words' });
    expect(requests).toEqual(['/repos/lilei/known']);

    await gh.getByRole('button', { name: '添加条目' }).last().click();
    const address = gh.getByPlaceholder('仓库地址').nth(1);
    await address.pressSequentially('https://github.com/lilei/ledger', { delay: 20 });
    await expect(gh.getByPlaceholder('仓库名称').nth(1)).toHaveValue('ledger');
    await expect(gh.getByLabel('Stars', { exact: true }).nth(1)).toHaveValue('321');
    // A loaded machine may pause between two keys long enough for a lookup of what was typed so
    // far; a lookup at every key would be one for each letter of the name.
    const typed = requests.slice(1);
    expect(requests[0]).toBe('/repos/lilei/known');
    expect(typed.at(-1)).toBe('/repos/lilei/ledger');
    expect(typed.every((path) => '/repos/lilei/ledger'.startsWith(path))).toBe(true);
    expect(typed.length).toBeLessThan('ledger'.length);
    await expect.poll(async () => ((await savedContent(page, 's-gh'))?.items as Record<string, unknown>[])?.[1]).toMatchObject({ name: 'ledger', stars: 321, description: 'Double-entry ledger' });

    await address.fill('https://github.com/lilei/missing');
    await expect.poll(() => requests.at(-1)).toBe('/repos/lilei/missing');
    await expect(gh.getByPlaceholder('仓库名称').nth(1)).toHaveValue('ledger');
  });
});

test('a stored split of 90 opens at the widest the editor may take', async ({ page }) => {
  // Init scripts run in every frame, the page-fit measuring frame too: only the page stores the
  // split, or the measuring would put 90 back after the pane stored its own.
  await openEditor(page, everySection, () => {
    if (window.top === window) localStorage.setItem('vendrasi.editor.split-percent', '90');
  });
  await expect(page.getByTestId('split-pane')).toHaveAttribute('data-split', '75.00');
  await page.getByRole('separator').focus();
  await page.keyboard.press('ArrowLeft');
  await expect(page.getByTestId('split-pane')).toHaveAttribute('data-split', '71.00');
  await expect.poll(() => page.evaluate(() => localStorage.getItem('vendrasi.editor.split-percent'))).toBe('71');
});

test('a failed save is shown and can be retried, with auto-save on', async ({ page }) => {
  await openEditor(page);
  await page.evaluate(() => (window.__bridgeDouble.answers.save_document = { reject: 'failed to save document: database is locked' }));
  await expand(page, 's-sum');
  await card(page, 's-sum').getByPlaceholder('支持 Markdown：加粗、斜体、删除线、代码、链接…').fill('new text');
  await expect(page.getByTestId('save-status')).toHaveText('保存失败');
  await expect(page.getByTestId('editor-save-failed')).toContainText('database is locked');
  await page.evaluate(() => (window.__bridgeDouble.answers.save_document = { resolve: null }));
  await page.getByRole('button', { name: '重试保存' }).click();
  await expect(page.getByTestId('save-status')).toHaveText('已自动保存');
  await expect(page.getByTestId('editor-save-failed')).toHaveCount(0);
});

test('a resume that cannot be read opens the sample marked as not stored, and nothing is sent', async ({ page }) => {
  await installBridgeDouble(page, {
    answers: { get_bootstrap_context: { resolve: desktopBootstrap }, get_document: { reject: 'failed to open sqlite database /x/tessmire.db: unable to open' }, save_document: { resolve: null } },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto('/editor/doc-404');
  await expect(page.getByTestId('editor-unsavable')).toContainText('读取这份简历失败：打开数据库 /x/tessmire.db 失败：unable to open');
  await expect(page.getByTestId('save-status')).toHaveText('不会保存');
  await page.getByTestId('section-list').getByRole('button', { name: '删除模块' }).first().click();
  await page.waitForTimeout(700);
  expect(await recordedCalls(page, 'save_document')).toHaveLength(0);
});

test('leaving the editor right after typing still saves the change', async ({ page }) => {
  await openEditor(page);
  await expand(page, 's-sum');
  await card(page, 's-sum').getByPlaceholder('支持 Markdown：加粗、斜体、删除线、代码、链接…').fill('last words');
  await page.getByRole('link', { name: '返回工作台' }).click();
  await expect(page).toHaveURL(/\/dashboard$/);
  expect(await savedContent(page, 's-sum')).toEqual({ text: 'last words' });
});
