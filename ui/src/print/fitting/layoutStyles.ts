// The style rules laid over a print document: the print layout every printed or measured page
// gets, and the overrides that let the hidden measuring frame try one theme after another
// without rebuilding the document.

import type { ThemeConfig } from '../../records/document';
import { printPageBlock } from '../document/pageRules';
import { buildThemeCss, checkedTheme, effectiveTheme } from '../../templates/theme/themeCss';

const PRINT_LAYOUT_STYLE = [
  '<style id="desktop-print-layout">',
  '.resume-export { overflow-wrap: anywhere; }',
  // The screen layout centres the sheet in a flex container, which cannot break across pages.
  '@media print { html, body { background: #ffffff !important; padding: 0 !important; margin: 0 !important; } body { display: block !important; } }',
  '</style>',
].join('\n');

export function addPrintLayoutStyle(html: string): string {
  if (html.trim() === '') return html;
  const head = html.indexOf('</head>');
  if (head < 0) return `${html}\n${PRINT_LAYOUT_STYLE}`;
  return `${html.slice(0, head)}${PRINT_LAYOUT_STYLE}\n${html.slice(head)}`;
}

// The document is measured under the very stylesheets its print under `theme` would carry,
// laid after its own so they take their place; only the page's own height is released.
export function measureOverrideCss(theme: ThemeConfig, template: string): string {
  const effective = effectiveTheme(theme);
  return [
    buildThemeCss(effective, template),
    printPageBlock(template, checkedTheme(effective)),
    'html { overflow: hidden !important; background: #ffffff !important; }',
    'body { display: block !important; padding: 0 !important; margin: 0 !important; background: #ffffff !important; }',
    // A template that draws a full page (a side column down to the bottom) would always measure
    // a whole page; the fitting needs the height of what it holds.
    '.resume-export > div { min-height: 0 !important; }',
  ].join('\n');
}
