// The one self-contained HTML page a resume prints and exports as: the template's body, the
// inlined utility stylesheet, the theme stylesheet, and for printing the page rules.
import { escapeHtml } from '../../templates/escape';
import { prepareQrCodes } from '../../templates/qr';
import { resolveTemplateHtml } from '../../templates/registry';
import { loadTemplate } from '../../templates/templateLoading';
import { buildThemeCss, checkedTheme, effectiveTheme } from '../../templates/theme/themeCss';
import type { ResumeInput } from '../../templates/types';
import { webFontLinks, type WebFontHosts } from '../../templates/webFonts';
import { printPageBlock } from './pageRules';
import { printTailwindCss } from './printTailwindCss';

const SCREEN_RULE = 'body { margin: 0; display: flex; justify-content: center; padding: 40px 20px; background: #f4f4f5; min-height: 100vh; }';
const PRINT_MEDIA_RULE = '@media print { body { padding: 0 !important; background: white !important; } .resume-export > div { box-shadow: none !important; } }';
const ROUNDED_FULL_RULE = '.resume-export .rounded-full { border-radius: 9999px !important; }';
const AVATAR_RULES = [
  '.resume-export[data-avatar-style="oneInch"] img[class*="object-cover"] { border-radius: 4px !important; aspect-ratio: 5 / 7 !important; height: auto !important; max-height: none !important; }',
  '.resume-export[data-avatar-style="oneInch"] div:has(> img[class*="object-cover"]) { border-radius: 4px !important; height: auto !important; overflow: hidden !important; }',
  '.resume-export[data-avatar-style="circle"] img[class*="object-cover"] { border-radius: 9999px !important; aspect-ratio: 1 / 1 !important; }',
  '.resume-export[data-avatar-style="circle"] div:has(> img[class*="object-cover"]) { border-radius: 9999px !important; overflow: hidden !important; }',
].join('\n');

function fontLinksHtml(hosts?: WebFontHosts): string {
  const links = webFontLinks(hosts);
  if (!links) return '';
  const preconnect = links.preconnect.map((link) => `<link rel="preconnect" href="${escapeHtml(link.href)}"${link.crossOrigin ? ' crossorigin' : ''}>`);
  return [...preconnect, `<link rel="stylesheet" href="${escapeHtml(links.stylesheet)}">`].join('\n');
}

// The printed page loads nothing from elsewhere but the web-font service, when one is set: an
// image address a resume carries (typed or imported) is never fetched by the printing browser,
// and no script runs.
export function printDocumentPolicy(hosts?: WebFontHosts): string {
  const links = webFontLinks(hosts);
  const fontHosts = links ? links.preconnect.map((link) => link.href) : [];
  return [
    "default-src 'none'",
    `style-src 'unsafe-inline'${links ? ` ${fontHosts[0]}` : ''}`,
    `font-src data:${links ? ` ${fontHosts[1]}` : ''}`,
    'img-src data: blob:',
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

// A style element's text ends at the first "</style": no text placed in one may contain it.
function styleElement(css: string): string {
  return `<style>${css.replace(/<\/(style)/gi, '<\\/$1')}</style>`;
}

export interface PrintDocumentOptions {
  webFontHosts?: WebFontHosts;
}

// The resume's own markup, which the document's root holds: all that differs between two
// contents of one theme.
export async function buildPrintBody(resume: ResumeInput): Promise<string> {
  await Promise.all([prepareQrCodes(resume), loadTemplate(resume.template)]);
  return resolveTemplateHtml(resume);
}

export async function buildPrintDocument(resume: ResumeInput, forPrint = false, options: PrintDocumentOptions = {}): Promise<string> {
  const body = await buildPrintBody(resume);
  const theme = effectiveTheme(resume.themeConfig);
  const themeCss = buildThemeCss(theme, resume.template);
  const pageBlock = forPrint ? printPageBlock(resume.template, checkedTheme(theme)) : '';
  const avatarStyle = resume.themeConfig?.avatarStyle ?? 'oneInch';
  return [
    '<!DOCTYPE html>',
    `<html lang="${escapeHtml(resume.language) || 'en'}">`,
    '<head>',
    '<meta charset="UTF-8">',
    `<meta http-equiv="Content-Security-Policy" content="${escapeHtml(printDocumentPolicy(options.webFontHosts))}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1.0">',
    `<title>${escapeHtml(resume.title)}</title>`,
    styleElement(printTailwindCss),
    fontLinksHtml(options.webFontHosts),
    styleElement([SCREEN_RULE, PRINT_MEDIA_RULE, themeCss, pageBlock, ROUNDED_FULL_RULE, AVATAR_RULES].filter(Boolean).join('\n')),
    '</head>',
    '<body>',
    `<div class="resume-export" data-avatar-style="${escapeHtml(avatarStyle)}">${body}</div>`,
    '</body>',
    '</html>',
  ].join('\n');
}
