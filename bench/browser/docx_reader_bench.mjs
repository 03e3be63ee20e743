// The Word reader on a 2 MB document.xml in Debian's chromium: the median of seven reads, against
// its budget of 300 ms. Serves the bench page with the interface's own vite and packages.
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const ui = fileURLToPath(new URL('../../ui/', import.meta.url));
const fromUi = createRequire(`${ui}package.json`);
const { chromium } = fromUi('@playwright/test');
const { createServer } = await import(fromUi.resolve('vite'));

const LIMIT_MS = 300;
const server = await createServer({
  root: here,
  configFile: false,
  logLevel: 'error',
  cacheDir: fileURLToPath(new URL('../../build/bench-vite-cache', import.meta.url)),
  resolve: { alias: { jszip: `${ui}node_modules/jszip` } },
  server: { host: '127.0.0.1', port: 0, fs: { allow: [fileURLToPath(new URL('../..', import.meta.url))] } },
});
await server.listen();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'] });
try {
  const page = await browser.newPage();
  const { port } = server.httpServer.address();
  page.on('pageerror', (error) => console.error(error));
  await page.goto(`http://127.0.0.1:${port}/docx-reader.html`);
  await page.waitForFunction(() => window.benchResult !== undefined, undefined, { timeout: 120_000 });
  const result = await page.evaluate(() => window.benchResult);
  const verdict = result.medianMs <= LIMIT_MS ? 'within' : 'OVER';
  console.log(`[bench] Word reader: ${(result.xmlBytes / 1048576).toFixed(2)} MB document.xml, ${result.lines} lines, median ${result.medianMs.toFixed(1)} ms, worst ${result.worstMs.toFixed(1)} ms (${verdict} the ${LIMIT_MS} ms budget)`);
} finally {
  await browser.close();
  await server.close();
}
