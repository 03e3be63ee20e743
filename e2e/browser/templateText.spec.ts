// Every template with ordinary long text (a long name, company, job title, skill names and
// section titles): no line of text runs past the page or out of the column it belongs to.
import { expect, test } from '@playwright/test';
import { hostWorkTestLimitMs } from './hostRelay';
import { harnessOrigin } from './origins';

test.use({ baseURL: harnessOrigin });

test('no template lets long text cross its column or the page edge', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  await page.setViewportSize({ width: 1000, height: 1300 });
  await page.goto('/templates.html');
  await page.evaluate(() => document.fonts.ready);
  const escapes = await page.evaluate(() => {
    const found: Record<string, { text: string; by: number; edge: string }[]> = {};
    for (const template of window.builtTemplates()) {
      const resume = window.sampleResume(template);
      resume.themeConfig.fontSize = 'medium';
      const byType = (type: string) => resume.sections.find((section) => section.type === type)!;
      Object.assign(byType('personal_info').content, {
        fullName: 'Alexandra Whitfield-Montgomery',
        jobTitle: 'Principal Platform Engineer and Technical Lead',
        email: 'alexandra.whitfield@northwind-payments.com',
        location: 'San Francisco Bay Area',
      });
      byType('skills').content = {
        categories: [
          { id: 'k1', name: 'Distributed Systems', skills: ['Kubernetes Operators', 'PostgreSQL Replication', 'Observability Engineering'] },
          { id: 'k2', name: 'Programming Languages', skills: ['TypeScript', 'Go', 'Rust'] },
        ],
      };
      byType('certifications').content = { items: [{ id: 'c1', name: 'Certified Kubernetes Administrator', issuer: 'Cloud Native Computing Foundation', date: '2023-05' }] };
      byType('languages').content = {
        items: [
          { id: 'l1', language: 'Mandarin Chinese', proficiency: 'Native speaker' },
          { id: 'l2', language: 'English', proficiency: 'Full professional proficiency' },
        ],
      };
      const work = byType('work_experience').content.items as Record<string, unknown>[];
      work[0].company = 'Northwind International Payments Corporation';
      work[0].position = 'Senior Staff Backend Engineer, Settlement Platform';
      const escaped = window.textEscapes(resume);
      if (escaped.length > 0) found[template] = escaped;
    }
    return found;
  });
  expect(escapes).toEqual({});
});

test('the gallery`s sample resume fits one A4 page in every template at its own theme', async ({ page }) => {
  await page.setViewportSize({ width: 1000, height: 1300 });
  await page.goto('/templates.html');
  await page.evaluate(() => document.fonts.ready);
  const tall = await page.evaluate(() =>
    window.builtTemplates().flatMap((template) => {
      const height = Math.round(window.drawnHeight(window.gallerySample(template)));
      return height > 1123 ? [`${template}: ${height}px`] : [];
    }),
  );
  expect(tall).toEqual([]);
});

// A long profile address in a narrow column may wrap after a "/" only: a line ending inside a
// word of it reads as two addresses.
test('a long LinkedIn address wraps only after a slash in every template', async ({ page, browser }) => {
  test.setTimeout(hostWorkTestLimitMs);
  const address = 'linkedin.com/in/alexandra-whitfield-montgomery-platform-engineering';
  await page.goto('/templates.html');
  const templates = await page.evaluate(() => window.builtTemplates());
  const printer = await browser.newPage({ viewport: { width: 794, height: 1123 } });
  const breaks: Record<string, string[]> = {};
  for (const template of templates) {
    const html = await page.evaluate(
      ([id, linkedin]) => {
        const resume = window.sampleResume(id);
        Object.assign(resume.sections.find((section) => section.type === 'personal_info')!.content, { linkedin });
        return window.buildPrint(resume, true);
      },
      [template, address],
    );
    await printer.setContent(html);
    const wrongBreaks = await printer.evaluate((linkedin) => {
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      const characters: { text: string; top: number }[] = [];
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = node.textContent ?? '';
        for (let index = 0; index < text.length; index += 1) {
          const range = document.createRange();
          range.setStart(node, index);
          range.setEnd(node, index + 1);
          const rect = range.getClientRects()[0];
          characters.push({ text: text[index], top: rect ? rect.top : Number.NaN });
        }
      }
      const flat = characters.map((character) => character.text).join('');
      const start = flat.indexOf(linkedin);
      if (start < 0) return [];
      const found: string[] = [];
      for (let index = start; index < start + linkedin.length - 1; index += 1) {
        if (characters[index + 1].top > characters[index].top + 2 && characters[index].text !== '/') found.push(flat.slice(start, index + 1));
      }
      return found;
    }, address);
    if (wrongBreaks.length > 0) breaks[template] = wrongBreaks;
  }
  await printer.close();
  expect(breaks).toEqual({});
});
