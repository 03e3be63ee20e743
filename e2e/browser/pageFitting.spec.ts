// The hidden-frame measurement as the fitting runs it in chromium: the print document laid out
// at A4 size and measured under the spacing search, never a stand-in; and the one-page fitting
// of the print preview with the host printing.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, test } from '@playwright/test';
import { installBridgeDouble } from './bridgeDouble';
import { hostWorkspace, hostWorkTestLimitMs, relayToHost } from './hostRelay';
import { harnessOrigin } from './origins';

test.use({ baseURL: harnessOrigin });
test.describe.configure({ mode: 'default' });

test('the sample measures a height, a spacing factor and an overflow; a long one overflows even at the tightest spacing', async ({ page }) => {
  await page.goto('/templates.html');
  for (const template of ['classic', 'modern', 'two-column']) {
    const [sample, long] = await page.evaluate(async (id) => {
      const resume = window.sampleResume(id);
      const longer = window.sampleResume(id);
      const work = longer.sections.find((section) => section.type === 'work_experience')!;
      const items = (work.content.items as Record<string, unknown>[]) ?? [];
      work.content = { items: Array.from({ length: 12 }, (_, index) => ({ ...items[index % items.length], id: `w${index}` })) };
      return [await window.measureResume(resume), await window.measureResume(longer)];
    }, template);
    expect(sample, `${template}: the sample is measured`).not.toBeNull();
    expect(sample!.height).toBeGreaterThan(300);
    expect(sample!.factor).toBeGreaterThanOrEqual(0.78);
    expect(sample!.factor).toBeLessThanOrEqual(1.45);
    // The sample fits its page: filled, or spread as far as allowed. Lines are whole pixels
    // tall, so the spacing fills the page in steps of about a pixel a line, not always within
    // the search's 8 px.
    expect(sample!.overflow <= 8 && (sample!.overflow >= -32 || sample!.factor === 1.45), `${template}: ${JSON.stringify(sample)}`).toBe(true);
    expect(long, `${template}: the long resume is measured`).not.toBeNull();
    expect(long!.height).toBeGreaterThan(sample!.height);
    expect(long!.factor).toBe(0.78);
    expect(long!.overflow).toBeGreaterThan(8);
  }
});

test('a short resume is spread in the live fitting: more line spacing, margins and section gaps', async ({ page }) => {
  await page.goto('/templates.html');
  const { before, after, measured } = await page.evaluate(async () => {
    const resume = window.sampleResume('classic');
    resume.sections = resume.sections.filter((section) => ['personal_info', 'summary'].includes(section.type));
    const fitted = await window.fitForPreview(resume);
    return { before: resume.themeConfig, after: fitted.themeConfig, measured: await window.measureResume(resume) };
  });
  expect(measured!.factor).toBe(1.45);
  expect(after.lineSpacing).toBeGreaterThan(before.lineSpacing);
  expect(after.sectionSpacing).toBeGreaterThan(before.sectionSpacing);
  expect(after.margin.top).toBeGreaterThan(before.margin.top);
});

// The fitting measures every variant of a trimming in one frame, each taking the place of the
// one before: it must measure what a frame opened on that variant alone measures.
test('a content variant measures the same in a frame that showed others before it as in a frame of its own', async ({ page }) => {
  await page.goto('/templates.html');
  for (const template of ['classic', 'two-column', 'sidebar', 'compact', 'euro']) {
    const { reused, fresh, framesOpened } = await page.evaluate(async (id) => {
      const resume = window.sampleResume(id);
      const work = resume.sections.find((section) => section.type === 'work_experience')!;
      const items = work.content.items as Record<string, unknown>[];
      work.content = {
        items: Array.from({ length: 6 }, (_, index) => ({ ...items[index % items.length], id: `w${index}`, highlights: ['Led a team of **five**', 'Cut costs by *a third*', 'Shipped it', 'Mentored two'] })),
      };
      return window.measureTiersBothWays(resume);
    }, template);
    expect(fresh.every(Boolean), `${template}: every variant is measured`).toBe(true);
    expect(new Set(fresh.map((reading) => reading!.heights[0])).size, `${template}: the variants differ`).toBeGreaterThan(2);
    expect(framesOpened, `${template}: one frame for every variant`).toBe(1);
    expect(reused, template).toEqual(fresh);
  }
});

// A side column far longer than the page beside a main column with room: the fitting trims
// the side column's skills and leaves every main-column section as it was.
for (const template of ['two-column', 'sidebar', 'compact']) {
  test(`${template}: trimming a side column that runs over leaves the main column whole`, async ({ page }) => {
    await page.goto('/templates.html');
    const { before, after } = await page.evaluate(async (id) => {
      const resume = window.sampleResume(id);
      // Jobs with four short highlights, which the tiers a long side column needs would cut,
      // and skills a line each.
      const work = resume.sections.find((section) => section.type === 'work_experience')!;
      work.content = { items: (work.content.items as Record<string, unknown>[]).map((item) => ({ ...item, highlights: ['Led a team', 'Cut costs', 'Shipped it', 'Mentored two'] })) };
      const skills = resume.sections.find((section) => section.type === 'skills')!;
      skills.content = {
        categories: Array.from({ length: 8 }, (_, group) => ({
          id: `g${group}`,
          name: `Group ${group}`,
          skills: Array.from({ length: 12 }, (_, skill) => `Skill ${group}.${skill} held for many years`),
        })),
      };
      const fitted = await window.fitForPreview(resume);
      return { before: resume.sections, after: fitted.sections };
    }, template);
    const main = (sections: typeof before) => sections.filter((section) => ['work_experience', 'education', 'projects', 'summary'].includes(section.type)).map((section) => section.content);
    expect(main(after)).toEqual(main(before));
    const groups = (sections: typeof before) => (sections.find((section) => section.type === 'skills')!.content.categories as unknown[]).length;
    expect(groups(after)).toBeLessThan(groups(before));
  });
}

interface PrintedWords {
  pages: number;
  left: number;
  right: number;
  bottom: number;
}

// The boxes of the words on a PDF's first page, in points, as pdftotext places them.
function wordBoxes(bytes: number[]): number[][] {
  const folder = mkdtempSync(join(tmpdir(), 'qv-fitted-'));
  try {
    const pdf = join(folder, 'fitted.pdf');
    writeFileSync(pdf, Buffer.from(bytes));
    const boxes = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', pdf, '-'], { encoding: 'utf8' });
    return [...boxes.matchAll(/xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)"/g)].map((match) => match.slice(1).map(Number));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Where the text of a PDF's first page reaches, in points, as pdftotext places its words.
function printedWords(bytes: number[]): PrintedWords {
  const folder = mkdtempSync(join(tmpdir(), 'qv-fitted-'));
  try {
    const pdf = join(folder, 'fitted.pdf');
    writeFileSync(pdf, Buffer.from(bytes));
    const boxes = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', pdf, '-'], { encoding: 'utf8' });
    const words = [...boxes.matchAll(/xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)"/g)].map((match) => match.slice(1).map(Number));
    const pages = Number(/^Pages:\s+(\d+)$/m.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))![1]);
    return { pages, left: Math.min(...words.map((word) => word[0])), right: Math.max(...words.map((word) => word[1])), bottom: Math.max(...words.map((word) => word[2])) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const PT_PER_PX = 0.75;
const A4_PT = { width: 595.28, height: 841.89 };

// A resume a few lines too long for its page even at the tightest readable spacing: the
// fitting has to give up some height, and must not give up its side margins or its gaps above
// the headings where the page keeps room at the bottom.
for (const template of ['classic', 'euro']) {
  test(`${template}: a resume a few lines over its page is fitted keeping its side margins and heading gaps`, async ({ page }) => {
    test.setTimeout(hostWorkTestLimitMs);
    const host = hostWorkspace();
    await relayToHost(page, host);
    await installBridgeDouble(page, { relayed: ['generate_pdf_preview'] });
    await page.goto('/templates.html');
    const fitted = await page.evaluate(async (id) => {
      const resume = window.sampleResume(id);
      resume.themeConfig = { ...resume.themeConfig, fontSize: 'medium', lineSpacing: 1.5, margin: { top: 24, right: 24, bottom: 24, left: 24 }, sectionSpacing: 16 };
      const summary = resume.sections.find((section) => section.type === 'summary')!;
      const text = String(summary.content.text);
      for (let sentences = 0; sentences < 60; sentences += 1) {
        summary.content = { text: `${text}${' Shipped the payment and settlement services that merchants across the region rely on.'.repeat(sentences)}` };
        const measured = (await window.measureResume(resume))!;
        if (measured.factor === 0.78 && measured.overflow > 8) return window.printOnOnePage(resume);
      }
      throw new Error('no length of summary measured a little over the page');
    }, template);
    const words = printedWords(fitted.bytes);
    expect(words.pages).toBe(1);
    // The tightest readable spacing's side margins: 24 px scaled by 0.78.
    const sideMarginPt = 19 * PT_PER_PX;
    expect(words.left, `${template}: ${JSON.stringify(fitted.themeConfig)}`).toBeGreaterThanOrEqual(sideMarginPt - 0.5);
    expect(words.right).toBeLessThanOrEqual(A4_PT.width - sideMarginPt + 0.5);
    expect(Math.min(fitted.themeConfig.margin.left, fitted.themeConfig.margin.right)).toBeGreaterThanOrEqual(19);
    // Gaps above the headings below the tightest readable 12 px only where the page is full:
    // less than two lines of body text left blank above the bottom margin.
    const roomPt = A4_PT.height - fitted.themeConfig.margin.bottom * PT_PER_PX - words.bottom;
    if (fitted.themeConfig.sectionSpacing < 12) expect(roomPt, JSON.stringify(fitted.themeConfig)).toBeLessThan(2 * 14 * 1.5 * PT_PER_PX);
  });
}

// A resume of about a page and a half fitted through the host: when jobs had to go, the column
// that holds them does not end more than a quarter of the page above the bottom, for room
// left there would have kept some of them.
for (const [template, sideShare] of [['classic', 0], ['developer', 0], ['two-column', 0.35], ['sidebar', 0.35], ['compact', 0.32]] as const) {
  test(`${template}: a trimmed fitted page leaves no column with a quarter of the page empty`, async ({ page }) => {
    test.setTimeout(hostWorkTestLimitMs);
    const host = hostWorkspace();
    await relayToHost(page, host);
    await installBridgeDouble(page, { relayed: ['generate_pdf_preview'] });
    await page.goto('/templates.html');
    const fitted = await page.evaluate(async (id) => {
      const resume = window.sampleResume(id);
      const work = resume.sections.find((section) => section.type === 'work_experience')!;
      const items = work.content.items as Record<string, unknown>[];
      // Four jobs whose long descriptions and four highlights take more than the page: the
      // tier that drops descriptions and a job at once leaves far more room than it needs.
      const description =
        'Led the platform team through a rewrite that moved every service onto one event stream, retired the nightly batch jobs, ' +
        'introduced contract tests between the ledger and the settlement services, and ran the migration of four years of records without downtime.';
      work.content = {
        items: Array.from({ length: 4 }, (_, index) => ({
          ...items[index % items.length],
          id: `w${index}`,
          company: `Company ${index}`,
          description: `${description} ${description}`,
          highlights: ['Cut latency by 40 percent', 'Raised throughput to 20k per second', 'Shipped a self-serve reporting tool', 'Mentored four engineers'],
        })),
      };
      return window.printOnOnePage(resume);
    }, template);
    const words = wordBoxes(fitted.bytes);
    // The jobs that lose entries are in the main column; a side column keeps all it holds.
    const main = words.filter((word) => word[0]! >= A4_PT.width * sideShare);
    const bottom = Math.max(...main.map((word) => word[2]!));
    expect(fitted.trimmed, `${template}: the resume is long enough to need trimming`).toBe(true);
    expect(bottom, template).toBeGreaterThan(A4_PT.height * 0.75);
  });
}
