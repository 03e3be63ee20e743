// Pages that mount one piece of the interface alone: the confirmation provider, so the browser
// tests can drive the dialog before any view asks for one, the PDF reading layer with its pdf.js
// files, the import readers on files of every shape, and the templates with a current print
// stylesheet. The browser tests build them once per run and serve the build: the development
// server's one request per module made each test's first page load cost seconds.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { pdfjsAssets } from '../../../ui/vite/pdfjsAssets.js';
import { printTailwindCss } from '../../../ui/vite/printTailwindCss.js';

const uiModules = fileURLToPath(new URL('../../../ui/node_modules/', import.meta.url));
const page = (name: string) => fileURLToPath(new URL(name, import.meta.url));
const port = Number(process.env.QV_HARNESS_PORT ?? 4174);

// The fixture files the print-reading page fetches at /fixtures/NAME, copied into the build.
function fixtureFiles(): Plugin {
  const folder = fileURLToPath(new URL('./fixtures/', import.meta.url));
  return {
    name: 'harness-fixtures',
    apply: 'build',
    generateBundle() {
      for (const name of readdirSync(folder)) {
        this.emitFile({ type: 'asset', fileName: `fixtures/${name}`, source: readFileSync(folder + name) });
      }
    },
  };
}

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  cacheDir: fileURLToPath(new URL('../../../build/harness-vite-cache', import.meta.url)),
  plugins: [react(), tailwindcss(), pdfjsAssets(), printTailwindCss(), fixtureFiles()],
  // pdf.js is loaded as it ships; pre-bundling it on first use would reload the page mid-test.
  optimizeDeps: { exclude: ['pdfjs-dist'] },
  resolve: {
    alias: [
      { find: /^react$/, replacement: `${uiModules}react/index.js` },
      { find: /^react\/jsx-dev-runtime$/, replacement: `${uiModules}react/jsx-dev-runtime.js` },
      { find: /^react\/jsx-runtime$/, replacement: `${uiModules}react/jsx-runtime.js` },
      { find: /^react-dom\/client$/, replacement: `${uiModules}react-dom/client.js` },
    ],
    dedupe: ['react', 'react-dom'],
  },
  build: {
    outDir: fileURLToPath(new URL('../../../build/harness-dist', import.meta.url)),
    emptyOutDir: true,
    rollupOptions: { input: [page('index.html'), page('templates.html'), page('print-reading.html'), page('import-reading.html')] },
  },
  server: { host: '127.0.0.1', port, strictPort: true, fs: { allow: ['../../..'] } },
  preview: { host: '127.0.0.1', port, strictPort: true },
});
