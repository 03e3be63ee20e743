import { defineConfig } from '@playwright/test';

// Debian's chromium, never a downloaded browser. The background-networking flags keep it from
// reaching for services this machine's closed network refuses.
export default defineConfig({
  testDir: '.',
  testMatch: '*.spec.ts',
  outputDir: '../../build/playwright-output',
  reporter: [['list']],
  fullyParallel: true,
  workers: 2,
  timeout: 60_000,
  expect: { timeout: 10_000 },
  use: {
    baseURL: 'http://127.0.0.1:4173',
    browserName: 'chromium',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    },
  },
  webServer: [
    { command: 'npx vite preview', cwd: '../../ui', url: 'http://127.0.0.1:4173/index.html', reuseExistingServer: false, timeout: 30_000 },
    {
      command: 'npx vite --config ../e2e/browser/harness/vite.config.mts',
      cwd: '../../ui',
      url: 'http://127.0.0.1:4174/index.html',
      reuseExistingServer: false,
      timeout: 30_000,
    },
  ],
});
