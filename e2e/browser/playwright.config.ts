import { defineConfig } from '@playwright/test';
import { availableParallelism } from 'node:os';
import { appOrigin, appPort, harnessOrigin } from './origins';

// Debian's chromium, never a downloaded browser: its headless shell, which draws and prints a
// page with less than half the full browser's work (the host's own printing prefers it too). The
// background-networking flags keep it from reaching for services this machine's closed network
// refuses.
export default defineConfig({
  testDir: '.',
  testMatch: '*.spec.ts',
  outputDir: '../../build/playwright-output',
  reporter: [['list']],
  fullyParallel: true,
  // Printing templates with chromium dominates the run: use half the cores, two to four.
  workers: Math.min(4, Math.max(2, Math.floor(availableParallelism() / 2))),
  // Outer limits only: every wait follows a state of the page, so a passing test takes no longer
  // for them, and a loaded two-core machine stays far inside them.
  timeout: 180_000,
  expect: { timeout: 30_000 },
  use: {
    baseURL: appOrigin,
    browserName: 'chromium',
    launchOptions: {
      executablePath: '/usr/bin/chromium-headless-shell',
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    },
  },
  webServer: [
    { command: `npx vite preview --port ${appPort}`, cwd: '../../ui', url: `${appOrigin}/index.html`, reuseExistingServer: false, timeout: 30_000 },
    {
      command: 'npx vite build --config ../e2e/browser/harness/vite.config.mts && npx vite preview --config ../e2e/browser/harness/vite.config.mts',
      cwd: '../../ui',
      url: `${harnessOrigin}/index.html`,
      reuseExistingServer: false,
      timeout: 120_000,
    },
  ],
});
