import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { pageSecurityPolicyPlugin } from './vite/pageSecurityPolicy.js';
import { pdfjsAssets } from './vite/pdfjsAssets.js';
import { printTailwindCss } from './vite/printTailwindCss.js';

export default defineConfig({
  plugins: [react(), tailwindcss(), pdfjsAssets(), printTailwindCss(), pageSecurityPolicyPlugin()],
  base: '/',
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  preview: { host: '127.0.0.1', port: 4173, strictPort: true },
  // Scripts written in ASCII alone: a script with one character beyond Latin-1 is held in two
  // bytes a character by the page's script engine, and the Chinese texts would double the start
  // script's memory.
  build: { outDir: '../dist', emptyOutDir: true, rolldownOptions: { output: { charset: 'ascii' } } },
  // CI may run these on two loaded cores: a test that renders and builds a file can take seconds.
  // Vitest leaves one core to itself by default, which on two cores runs the files one at a time.
  // Each file gets a VM context of its own in a long-lived process: a fresh process per file
  // loaded jsdom again each time, nine tenths of the run.
  test: {
    environment: 'jsdom',
    pool: 'vmForks',
    setupFiles: ['src/testing/webCrypto.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
    testTimeout: 30_000,
    maxWorkers: availableParallelism(),
  },
});
