// Printing figures, each printed with its ratio or limit:
// - one print of a one-page resume through the host (qv-invoke generate_pdf_preview, as the
//   interface asks for it) against a bare `chromium-headless-shell --print-to-pdf` of the same
//   HTML, taken in turn in one run; the medians of seven;
// - one job-description suggestion applied with the one-page fitting to a resume of two pages,
//   in Debian's chromium headless shell with the host printing, and the prints it took.
// Both for a page in English and in Chinese, each printed with the headless shell.
// - per template, an English resume of about 1.3 pages fitted onto one page with the host
//   printing: the time from the switch to the fitted print, the prints it took and how many of
//   the resume's fields the fitted PDF still holds (pdftotext).
// Run it under `taskset -c 0,1` for the two-core figures.
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const here = fileURLToPath(new URL('.', import.meta.url));
const ui = fileURLToPath(new URL('../../ui/', import.meta.url));
const fromUi = createRequire(`${ui}package.json`);
const { chromium } = fromUi('@playwright/test');
const { createServer } = await import(fromUi.resolve('vite'));
const { default: tailwindcss } = await import(fromUi.resolve('@tailwindcss/vite'));
const { pdfjsAssets } = await import(`${ui}vite/pdfjsAssets.js`);
const { printTailwindCss } = await import(`${ui}vite/printTailwindCss.js`);

const shell = '/usr/bin/chromium-headless-shell';
// `--templates` or `--templates=classic,sidebar`: only the per-template figures, of those given.
const templatesArg = process.argv.find((arg) => arg === '--templates' || arg.startsWith('--templates='));
const templatesOnly = templatesArg !== undefined;
const chosenTemplates = templatesArg?.includes('=') ? templatesArg.split('=')[1].split(',') : null;
const qvInvoke = process.argv.slice(2).find((arg) => !arg.startsWith('--')) ?? fileURLToPath(new URL('../../build/qv-invoke', import.meta.url));
const PRINT_RATIO_LIMIT = 1.25;
const APPLY_LIMIT_MS = 10_000;
const ROUNDS = 7;

const home = mkdtempSync(join(tmpdir(), 'qv-print-bench-'));
const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') };
let prints = 0;
const hostPrint = async (args) => {
  prints += 1;
  const { stdout } = await run(qvInvoke, ['generate_pdf_preview', JSON.stringify(args)], { env, maxBuffer: 64 * 1024 * 1024 });
  return JSON.parse(stdout);
};

async function elapsedMs(work) {
  const started = performance.now();
  await work();
  return performance.now() - started;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The bare print: the same HTML file, a fresh profile, no watching and no checks.
async function barePrint(htmlFile, round) {
  const profile = join(home, `bare-profile-${round}`);
  const args = ['--headless=new', '--disable-gpu', '--no-pdf-header-footer', `--user-data-dir=${profile}`, `--print-to-pdf=${join(home, 'bare.pdf')}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  await run(shell, [...args, `file://${htmlFile}`], { env });
  rmSync(profile, { recursive: true, force: true });
}

const server = await createServer({
  root: here,
  configFile: false,
  logLevel: 'error',
  cacheDir: fileURLToPath(new URL('../../build/bench-vite-cache', import.meta.url)),
  plugins: [tailwindcss(), pdfjsAssets(), printTailwindCss()],
  optimizeDeps: { entries: ['print-fitting.html'], exclude: ['pdfjs-dist'] },
  server: { host: '127.0.0.1', port: 0, fs: { allow: [fileURLToPath(new URL('../..', import.meta.url))] } },
});
await server.listen();
const browser = await chromium.launch({ executablePath: shell, args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'] });
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error(error));
  await page.exposeFunction('benchHostPrint', hostPrint);
  const { port } = server.httpServer.address();
  await page.goto(`http://127.0.0.1:${port}/print-fitting.html`);
  await page.waitForFunction(() => window.bench !== undefined, undefined, { timeout: 300_000 });

  for (const language of templatesOnly ? [] : ['en', 'zh']) {
    const html = await page.evaluate((lang) => window.bench.onePageHtml(lang), language);
    const htmlFile = join(home, `one-page-${language}.html`);
    writeFileSync(htmlFile, html);
    const ours = [];
    const bare = [];
    for (let round = 0; round < ROUNDS; round += 1) {
      ours.push(await elapsedMs(() => hostPrint({ html })));
      bare.push(await elapsedMs(() => barePrint(htmlFile, round)));
    }
    const ratio = median(ours) / median(bare);
    const verdict = ` (${ratio <= PRINT_RATIO_LIMIT ? 'within' : 'OVER'} ${PRINT_RATIO_LIMIT} x)`;
    console.log(
      `[bench] one print of a one-page resume, lang ${language}: ${median(ours).toFixed(0)} ms through the host, ` +
        `${median(bare).toFixed(0)} ms bare headless shell: ${ratio.toFixed(2)} x${verdict}`,
    );
  }

  // The first application loads the templates and fonts of the page; the second is the figure.
  const entries = 7;
  for (const language of templatesOnly ? [] : ['zh', 'en']) {
    const pages = await page.evaluate(([count, lang]) => window.bench.pagesAsIs(count, lang), [entries, language]);
    await page.evaluate(([count, lang]) => window.bench.applySuggestion(count, lang), [entries, language]);
    prints = 0;
    const applied = await page.evaluate(([count, lang]) => window.bench.applySuggestion(count, lang), [entries, language]);
    if (!applied.applied) throw new Error(`the suggestion was not applied: ${applied.error}`);
    console.log(
      `[bench] one JD suggestion applied with fitting to a resume of ${pages} pages as it is, lang ${language}: ` +
        `${(applied.ms / 1000).toFixed(1)} s, ${prints} print(s) (${applied.ms <= APPLY_LIMIT_MS ? 'within' : 'OVER'} ${APPLY_LIMIT_MS / 1000} s)`,
    );
  }

  // The first fitting loads the fonts and templates; each template's figure is its own.
  const comparable = (text) => text.replace(/\s+/g, '').toLowerCase();
  await page.evaluate(() => window.bench.fitInTemplate('classic'));
  for (const template of chosenTemplates ?? (await page.evaluate(() => window.bench.templates()))) {
    prints = 0;
    const fitted = await page.evaluate((id) => window.bench.fitInTemplate(id), template);
    const fields = await page.evaluate(() => window.bench.fieldTexts());
    const pdf = join(home, `fitted-${template}.pdf`);
    writeFileSync(pdf, Buffer.from(fitted.bytes));
    const { stdout } = await run('pdftotext', ['-raw', '-enc', 'UTF-8', pdf, '-']);
    const kept = fields.filter((text) => comparable(stdout).includes(comparable(text))).length;
    console.log(`[bench] the rich English resume fitted in ${template}: ${(fitted.ms / 1000).toFixed(2)} s, ${prints} print(s), ${kept} of ${fields.length} fields kept`);
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(home, { recursive: true, force: true });
}
