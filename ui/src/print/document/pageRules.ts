// The page classes of the templates when printed and the page and fragmentation rules of each:
// dark pages, dark side columns, templates that carry their own margins, and plain pages.
import { marginKeepingTemplates } from '../../templates/ids';
import type { CheckedTheme } from '../../templates/theme/themeCss';

export const fullDarkTemplateBackgrounds: ReadonlyMap<string, string> = new Map([['neon', '#111827']]);

export const sidebarTemplateBackgrounds: ReadonlyMap<string, { bg: string; width: string }> = new Map([
  ['two-column', { bg: '#16213e', width: '35%' }],
  ['sidebar', { bg: '#1e40af', width: '35%' }],
  ['coder', { bg: '#0d1117', width: '32%' }],
]);

const PX_PER_MM = 3.78;

function millimetres(px: number): string {
  return `${Math.round((px / PX_PER_MM) * 10) / 10}mm`;
}

const clone = '-webkit-box-decoration-break: clone; box-decoration-break: clone;';

export function printPageBlock(templateId: string, theme: CheckedTheme): string {
  const dark = fullDarkTemplateBackgrounds.get(templateId);
  const sidebar = sidebarTemplateBackgrounds.get(templateId);
  const keepsMargins = marginKeepingTemplates.has(templateId);
  const background = dark ?? (sidebar ? `linear-gradient(90deg, ${sidebar.bg} ${sidebar.width}, white ${sidebar.width})` : 'white');
  const cloning = dark !== undefined || (keepsMargins && !sidebar);
  const page =
    dark || sidebar || keepsMargins
      ? '@page { size: A4; margin: 0; }'
      : `@page { size: A4; margin: ${millimetres(theme.margin.top)} 0 ${millimetres(theme.margin.bottom)} 0; }`;

  const rootDiv = ['box-shadow: none;', 'overflow: visible;', cloning ? clone : 'padding-top: 0 !important; padding-bottom: 0 !important;'];
  if (sidebar) rootDiv.push('min-height: auto; max-width: none; width: 100%; background: transparent;');
  else if (keepsMargins) rootDiv.push('max-width: none; width: 100%;');
  else rootDiv.push('background: white;');

  const rules = [
    page,
    `html, body { background: ${background} !important; padding: 0 !important; margin: 0 !important; display: block !important; min-height: 100%; }`,
    '.resume-export { width: 100%; }',
    // The page margin replaces the theme padding above and below; it must outweigh the theme's
    // own important padding.
    `.resume-export > div:not([data-no-theme-padding]) { ${rootDiv.join(' ')} }`,
    '.resume-export > div[data-no-theme-padding] { box-shadow: none; overflow: visible; max-width: none; width: 100%; }',
    '[data-section] { break-inside: auto; overflow: visible; }',
    '[data-section] * { overflow: visible; }',
    '[data-section] [class*="space-y"] { break-inside: auto; }',
    '[data-section] [class*="space-y"] > div, .item { break-inside: avoid; }',
    '[data-section] li { break-inside: avoid; }',
    '[data-section] div[style*="border-radius"][style*="padding"], [data-section] div[style*="border:"][style*="padding"] { break-inside: avoid; }',
    'h2, h3 { break-after: avoid; }',
    'p { orphans: 3; widows: 3; }',
  ];
  if (sidebar) {
    rules.push(
      `.resume-export > div > div:first-child { background: ${sidebar.bg} !important; background-image: none !important; -webkit-box-decoration-break: slice !important; box-decoration-break: slice !important; padding-top: 5mm !important; padding-bottom: 5mm !important; }`,
      `.resume-export > div > div:last-child { background-color: white !important; ${clone} padding-top: 5mm !important; padding-bottom: 5mm !important; }`,
    );
  } else if (keepsMargins) {
    rules.push(`.resume-export > div > div { ${clone} }`);
  }
  if (dark) rules.push(`.resume-export > div > *:last-child { padding: 12mm 10mm !important; ${clone} }`);
  return rules.join('\n');
}
