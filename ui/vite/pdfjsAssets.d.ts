// Type of the pdf.js assets plugin (written in JavaScript, see pdfjsAssets.js).
import type { Plugin } from 'vite';

export function pdfjsAssets(): Plugin;
