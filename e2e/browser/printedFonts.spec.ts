// Printed resumes carry their text as embedded TrueType fonts (no Type 3 glyph drawings, which
// resume readers extract poorly) and read in order, in Chinese and in English.
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { hostEnvironment, hostWorkTestLimitMs } from './hostRelay';
import { harnessOrigin } from './origins';
import { printToPdfInBackground } from './templatePrinting';
import type { Resume } from '../../ui/src/records/document';

test.use({ baseURL: harnessOrigin });

const qvInvoke = resolve('../build/qv-invoke');

type Language = 'en' | 'zh';

interface Reading {
  name: string;
  contact: string;
  titles: string[];
  firstEntry: string[];
}

const readings: Record<Language, Reading> = {
  en: {
    name: 'Lin Wei',
    contact: 'lin.wei@example.com',
    titles: ['Summary', 'Experience', 'Education', 'Skills', 'Projects'],
    firstEntry: ['Senior Backend Engineer', 'Northwind Pay', '2022-03'],
  },
  zh: {
    name: '林伟',
    contact: 'lin.wei@example.com',
    titles: ['个人简介', '工作经历', '教育经历', '专业技能', '项目经历'],
    firstEntry: ['高级后端工程师', '北风支付', '2022-03'],
  },
};
const secondEntryCompany = 'Bluebird Labs';

// The harness's sample resume in the language: in Chinese its name, titles and first entry are
// Chinese (bold headings included, the glyphs a synthesised weight would turn into Type 3).
async function printDocument(page: Page, template: string, language: Language, fontFamily?: string): Promise<string> {
  return page.evaluate(
    ({ template, language, fontFamily }) => {
      const resume: Resume = window.sampleResume(template);
      if (fontFamily) resume.themeConfig.fontFamily = fontFamily;
      if (language === 'zh') {
        resume.language = 'zh';
        const titles = ['个人信息', '个人简介', '工作经历', '教育经历', '专业技能', '项目经历', '证书', '语言', '链接'];
        resume.sections.forEach((section, index) => (section.title = titles[index]));
        Object.assign(resume.sections[0].content, { fullName: '林伟', jobTitle: '后端工程师', location: '杭州' });
        resume.sections[1].content = { text: '六年支付系统后端经验，关注**延迟**与清晰的设计。' };
        const work = resume.sections[2].content.items as Record<string, unknown>[];
        Object.assign(work[0], { position: '高级后端工程师', company: '北风支付', location: '杭州', description: '- 主导结算服务重写\n- 将 p99 延迟从 480 ms 降到 120 ms' });
      }
      return window.buildPrint(resume, true);
    },
    { template, language, fontFamily },
  );
}

function withScratch<T>(run: (folder: string) => Promise<T>): Promise<T> {
  const folder = mkdtempSync(join(tmpdir(), 'qv-fonts-'));
  return run(folder).finally(() => rmSync(folder, { recursive: true, force: true }));
}

// The host's own PDF command (its headless browser), against a workspace of its own.
function printThroughHost(html: string, folder: string): Promise<string> {
  const env = hostEnvironment(folder);
  const pdf = join(folder, 'resume.pdf');
  return new Promise((done, fail) => {
    execFile(qvInvoke, ['generate_pdf_preview', JSON.stringify({ html })], { env, maxBuffer: 256 * 1024 * 1024 }, (error, stdout, stderr) => {
      if (error) return fail(new Error((stdout || stderr || error.message).trim()));
      writeFileSync(pdf, Buffer.from((JSON.parse(stdout) as { bytes: number[] }).bytes));
      done(pdf);
    });
  });
}

interface EmbeddedFont {
  name: string;
  type: string;
  embedded: boolean;
}

// pdffonts prints a fixed-width table; the type column may hold two words ("CID TrueType").
function embeddedFonts(pdf: string): EmbeddedFont[] {
  const lines = execFileSync('pdffonts', [pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
  return lines.map((line) => {
    const [, name, type, embedded] = /^(\S+)\s+(.+?)\s{2,}\S+\s+(yes|no)\s/.exec(line)!;
    return { name, type, embedded: embedded === 'yes' };
  });
}

function notEmbeddedTrueType(fonts: EmbeddedFont[]): EmbeddedFont[] {
  return fonts.filter((font) => font.type !== 'CID TrueType' || !font.embedded);
}

// The texts of `expected` that do not come after the one before them (case aside: headings
// may be drawn in capitals).
function outOfOrder(text: string, expected: string[]): string[] {
  const folded = text.toLowerCase();
  let from = 0;
  return expected.filter((part) => {
    const at = folded.indexOf(part.toLowerCase(), from);
    if (at < 0) return true;
    from = at + part.length;
    return false;
  });
}

// The first work entry: its position, company and dates read together, after the section's
// title and before the second entry (layouts differ in whether the dates lead or follow).
function firstEntryGaps(text: string, reading: Reading): string[] {
  const folded = text.toLowerCase();
  const start = folded.indexOf(reading.titles[1].toLowerCase());
  const end = folded.indexOf(secondEntryCompany.toLowerCase(), start);
  const entry = start >= 0 && end > start ? text.slice(start, end) : '';
  return reading.firstEntry.filter((part) => !entry.includes(part));
}

async function openHarness(page: Page) {
  await page.goto('/templates.html');
  await page.evaluate(() => document.fonts.ready);
}

// One member of each kind: hand-built, layout engine, older pair; each one column and without
// the wide letter-spacing that text extraction reads as spaces between capitals.
const families = ['classic', 'index', 'startup'];

test.describe('printed through the host', () => {
  test.describe.configure({ mode: 'default' });
  for (const template of families) {
    for (const language of ['en', 'zh'] as const) {
      test(`${template} in ${language} embeds TrueType text that reads in order`, async ({ page }) => {
        test.setTimeout(hostWorkTestLimitMs);
        await openHarness(page);
        const html = await printDocument(page, template, language);
        await withScratch(async (folder) => {
          const pdf = await printThroughHost(html, folder);
          const fonts = embeddedFonts(pdf);
          expect(fonts.length).toBeGreaterThan(0);
          expect(notEmbeddedTrueType(fonts)).toEqual([]);
          const reading = readings[language];
          const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
          // A header may set the contact lines beside the name: both come before the sections.
          expect(outOfOrder(text, [reading.name, ...reading.titles]), text).toEqual([]);
          expect(outOfOrder(text, [reading.contact, reading.titles[0]]), text).toEqual([]);
          expect(firstEntryGaps(text, reading), text).toEqual([]);
          execFileSync('pdftoppm', ['-png', '-singlefile', '-r', '60', pdf, `../build/fonts-${template}-${language}`]);
        });
      });
    }
  }
});

test('every template and every theme family prints its text as embedded TrueType', async ({ page }) => {
  test.setTimeout(hostWorkTestLimitMs);
  await openHarness(page);
  const templates = await page.evaluate(() => window.builtTemplates());
  const themeFamilies = ['Inter', 'Georgia', 'Helvetica', 'Arial', 'Palatino', 'Verdana', 'Times New Roman', 'Garamond', 'Courier New'];
  const prints = [
    ...templates.flatMap((template) => (['en', 'zh'] as const).map((language) => ({ name: `${template}-${language}`, template, language, family: undefined as string | undefined }))),
    ...themeFamilies.map((family) => ({ name: `classic-${family}`, template: 'classic', language: 'zh' as const, family })),
  ];
  const faulty = await withScratch(async (folder) => {
    const found: Record<string, EmbeddedFont[]> = {};
    for (const print of prints) {
      const html = await printDocument(page, print.template, print.language, print.family);
      const bad = notEmbeddedTrueType(embeddedFonts(await printToPdfInBackground(page, html, folder, print.name)));
      if (bad.length > 0) found[print.name] = bad;
    }
    return found;
  });
  expect(faulty).toEqual({});
});
