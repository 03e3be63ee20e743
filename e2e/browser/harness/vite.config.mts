// Serves pages that mount one piece of the interface alone: the confirmation provider, so the
// browser tests can drive the dialog before any view asks for one, and the PDF reading layer
// with its pdf.js files, and the templates with a current print stylesheet.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { pdfjsAssets } from '../../../ui/vite/pdfjsAssets.js';
import { printTailwindCss } from '../../../ui/vite/printTailwindCss.js';

const uiModules = fileURLToPath(new URL('../../../ui/node_modules/', import.meta.url));

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  cacheDir: fileURLToPath(new URL('../../../build/harness-vite-cache', import.meta.url)),
  plugins: [react(), tailwindcss(), pdfjsAssets(), printTailwindCss()],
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
  server: { host: '127.0.0.1', port: Number(process.env.QV_HARNESS_PORT ?? 4174), strictPort: true, fs: { allow: ['../../..'] } },
});
