// The style rules laid over a print document: the print layout every printed or measured page
// gets, and the overrides that let the hidden measuring frame try one theme after another
// without rebuilding the document.

import type { ThemeConfig } from '../../records/document';
import { fitFontSizes, keepsMargins } from './fitTheme';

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

const BODY_ELEMENTS = ['p', 'li', 'span', 'td', 'a', 'div'].map((tag) => `.resume-export ${tag}`).join(', ');
const HEADINGS = ['h1', 'h2', 'h3'].map((tag) => `.resume-export ${tag}`).join(', ');
const THEMED_HEADINGS = ['h1', 'h2', 'h3'].flatMap((tag) => [`.resume-export ${tag}:not([style*="color"])`, `.resume-export ${tag}[style*="color"]`]).join(', ');

function px(value: number): string {
  return `${value.toFixed(2)}px`;
}

export function measureOverrideCss(theme: ThemeConfig, template: string): string {
  const marginKeeping = keepsMargins(template);
  const line = theme.lineSpacing;
  const lines = [
    'html { overflow: hidden !important; background: #ffffff !important; }',
    'body { display: block !important; padding: 0 !important; margin: 0 !important; background: #ffffff !important; }',
    `.resume-export > div { line-height: ${line} !important; }`,
    // The theme sets the page's own line height with a more specific selector; what inherits it
    // (lists, headers, small print) must follow the measured spacing too.
    `.resume-export > div:not([data-no-theme-padding]) { line-height: ${line} !important; }`,
    // A template that draws a full page (a side column down to the bottom) would always measure
    // a whole page; the fitting needs the height of what it holds.
    '.resume-export > div { min-height: 0 !important; }',
    `${BODY_ELEMENTS} { line-height: ${line} !important; }`,
    `${HEADINGS} { line-height: ${line} !important; }`,
    // The theme's heading rules are more specific (they tell coloured headings apart).
    `${THEMED_HEADINGS} { line-height: ${line} !important; }`,
    `.resume-export [data-section] { ${marginKeeping ? 'padding-bottom' : 'margin-bottom'}: ${theme.sectionSpacing}px !important; }`,
  ];
  const scale = theme.fontScale;
  if (scale !== undefined && Number.isFinite(scale) && scale !== 1) {
    const sizes = fitFontSizes(theme.fontSize);
    lines.push(`${BODY_ELEMENTS} { font-size: ${px(sizes.body * scale)} !important; }`);
    for (const heading of ['h1', 'h2', 'h3'] as const) {
      lines.push(`.resume-export ${heading}, .resume-export ${heading}[style*="color"] { font-size: ${px(sizes[heading] * scale)} !important; }`);
    }
  }
  if (!marginKeeping) {
    const { left, right } = theme.margin;
    lines.push(
      `.resume-export > div:not([data-no-theme-padding]) { padding-left: ${left}px !important; padding-right: ${right}px !important; padding-top: 0 !important; padding-bottom: 0 !important; }`,
    );
  }
  return lines.join('\n');
}
