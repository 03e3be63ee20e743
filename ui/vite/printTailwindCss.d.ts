// Type of the print stylesheet plugin (written in JavaScript, see printTailwindCss.js).
import type { Plugin } from 'vite';

export function generatePrintTailwindCss(): void;
export function printTailwindCss(): Plugin;
