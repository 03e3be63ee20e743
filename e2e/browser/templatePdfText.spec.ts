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

// Profile addresses in a narrow column: each is a link holding the whole address, so a reader
// finds it however the text wraps, and the text never leaves a scheme alone on its line.
test('profile addresses in a side or label column print as whole links', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  await page.goto('/templates.html');
  const addresses = ['https://www.linkedin.com/in/alex-morgan-engineer', 'https://github.com/alex-morgan-dev'];
  for (const template of ['two-column', 'sidebar', 'euro']) {
    const folder = mkdtempSync(join(tmpdir(), `qv-pdf-links-${template}-`));
    try {
      const html = await page.evaluate(
        ({ id, linkedin, github }) => {
          const resume = window.gallerySample(id);
          const personal = resume.sections.find((section) => section.type === 'personal_info')!;
          personal.content = { ...personal.content, linkedin, github };
          return window.buildPrint(resume, true);
        },
        { id: template, linkedin: addresses[0]!, github: addresses[1]! },
      );
      const pdf = await printToPdfInBackground(page, html, folder);
      const links = [...execFileSync('pdftohtml', ['-xml', '-i', '-stdout', pdf], { encoding: 'utf8' }).matchAll(/<a href="([^"]+)"/g)].map((match) => match[1]);
      expect(links, template).toEqual(expect.arrayContaining(addresses));
      const lines = execFileSync('pdftotext', ['-raw', '-enc', 'UTF-8', pdf, '-'], { encoding: 'utf8' }).split('\n');
      expect(lines.filter((line) => /(^|\s)https?:\/\/$/.test(line.trim())), template).toEqual([]);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  }
});
