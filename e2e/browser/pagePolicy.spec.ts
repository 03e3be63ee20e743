import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';
import { desktopBootstrap, installBridgeDouble, settingsDocument } from './bridgeDouble';
import { documentRecord, documentSummary } from './resumeFixtures';

// The pages' security policy: an image address stored in a resume (typed, or brought in by an
// import) is never fetched, on the dashboard's pages nor in the editor's preview.
let server: Server;
let avatar = '';
const requests: string[] = [];

test.beforeAll(async () => {
  server = createServer((request, response) => {
    requests.push(request.url ?? '');
    response.writeHead(200, { 'Content-Type': 'image/svg+xml', 'Access-Control-Allow-Origin': '*' }).end('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="red"/></svg>');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  avatar = `http://127.0.0.1:${(server.address() as AddressInfo).port}/avatar.svg`;
});
test.afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

test('an avatar stored at an outside address draws nothing and is never requested', async ({ page }) => {
  const summary = documentSummary('doc-1', '外链头像', Date.parse('2026-03-01T08:00:00Z'));
  const record = documentRecord(summary, [{ id: 's-info', sectionType: 'personal_info', title: '个人信息', content: { fullName: '李雷', avatar } }]);
  const refused: string[] = [];
  page.on('console', (message) => {
    if (/Content Security Policy/i.test(message.text())) refused.push(message.text());
  });
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [summary] },
      get_document: { resolve: record },
      save_document: { resolve: null },
      platform_account: { resolve: { deviceStatus: 1, emailBound: true, emailBonusGranted: true, emailBonusMilli: 0 } },
      get_career_profile: { resolve: { version: 1, basics: {}, modules: [], updatedAtEpochMs: 0 } },
    },
    settings: settingsDocument(),
  });
  await page.setViewportSize({ width: 1600, height: 1000 });
  await page.goto('/dashboard');
  const drawn = page.getByTestId('latest-panel').locator('[data-lazy-preview=shown]');
  await expect(drawn).toContainText('李雷');
  await page.goto('/editor/doc-1');
  await expect(page.getByTestId('preview-panel')).toContainText('李雷');

  const images = page.locator(`img[src="${avatar}"]`);
  await expect(images.first()).toBeAttached();
  await expect.poll(() => refused.length).toBeGreaterThan(0);
  expect(await images.evaluateAll((found) => found.map((image) => (image as HTMLImageElement).naturalWidth))).not.toContain(40);
  expect(requests).toEqual([]);
});

test('the printed page of such a resume, opened from its file as the printing browser does, fetches nothing', async ({ page, browser }) => {
  await page.goto(`${harnessOrigin}/templates.html`);
  const html = await page.evaluate((address) => {
    const resume = window.sampleResume('classic');
    (resume.sections[0]!.content as Record<string, unknown>).avatar = address;
    return window.buildPrint(resume, true);
  }, avatar);
  expect(html).toContain(`src="${avatar}"`);
  const folder = mkdtempSync(join(tmpdir(), 'qv-print-policy-'));
  try {
    const file = join(folder, 'resume.html');
    writeFileSync(file, html);
    const context = await browser.newContext();
    const printed = await context.newPage();
    requests.length = 0;
    await printed.goto(`file://${file}`);
    await expect(printed.locator(`img[src="${avatar}"]`)).toBeAttached();
    await printed.waitForTimeout(300);
    expect(await printed.locator(`img[src="${avatar}"]`).evaluate((image) => (image as HTMLImageElement).naturalWidth)).toBe(0);
    expect(requests).toEqual([]);
    await context.close();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
