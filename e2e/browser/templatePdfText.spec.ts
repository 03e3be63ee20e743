// A full resume printed to PDF in each built template keeps every text the user entered, as a
// PDF reader extracts it (pdftotext): a field the template forgets, or text drawn so that a
// reader cannot get it back, fails here.
import { expect, test } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostWorkTestLimitMs } from './hostRelay';
import { harnessOrigin } from './origins';
import { printToPdfInBackground } from './templatePrinting';

test.use({ baseURL: harnessOrigin });

// Line breaks and CSS capitals change how a reader returns the text, not what it holds.
const comparable = (text: string) => text.replace(/\s+/g, '').toLowerCase();

test('every built template prints every field of a full resume into its PDF text', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  await page.goto('/templates.html');
  const { templates, texts } = await page.evaluate(() => ({ templates: window.builtTemplates(), texts: window.richResumeTexts }));
  const missing: Record<string, string[]> = {};
  for (const template of templates) {
    const folder = mkdtempSync(join(tmpdir(), `qv-pdf-text-${template}-`));
    try {
      const html = await page.evaluate((id) => window.buildPrint(window.richResume(id), true), template);
      const pdf = await printToPdfInBackground(page, html, folder);
      const extracted = comparable(execFileSync('pdftotext', ['-raw', '-enc', 'UTF-8', pdf, '-'], { encoding: 'utf8' }));
      const lost = texts.filter((text) => !extracted.includes(comparable(text)));
      if (lost.length > 0) missing[template] = lost;
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }
  expect(missing).toEqual({});
});
