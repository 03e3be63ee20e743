import { execFile } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect, test } from '@playwright/test';
import { harnessOrigin } from './origins';

// Every import reader on files of the shapes people make (harness/import-reading-harness.ts):
// each row says what reached the model or the stored resume, and fails on text lost, garbled,
// spliced or out of order reported as success. A text file's bytes are read by the real host.
test.use({ baseURL: harnessOrigin });

const qvInvoke = resolve('../build/qv-invoke');

test('every import reader hands on all the text a file shows, in reading order, or refuses it', async ({ page }) => {
  const home = mkdtempSync(join(tmpdir(), 'qv-import-reading-'));
  await page.exposeFunction('__hostRelay', (command: string, args: Record<string, unknown>) =>
    new Promise((done, fail) => {
      execFile(qvInvoke, [command, JSON.stringify(args)], { env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data') } }, (error, stdout, stderr) => {
        if (error) fail(stderr.trim() || stdout.trim());
        else done(JSON.parse(stdout));
      });
    }),
  );
  await page.goto('/import-reading.html');
  await expect(page.locator('#ready')).toHaveText('ready');
  const rows = await page.evaluate(() => window.importReading.runTable('chromium'));
  for (const row of rows) console.log(`${row.ok ? 'ok  ' : 'FAIL'} ${row.reader} × ${row.shape}: ${row.says}`);
  expect(rows.filter((row) => !row.ok)).toEqual([]);
});
