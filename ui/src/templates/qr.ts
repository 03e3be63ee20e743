// QR codes for the links a resume lists: which links qualify, the SVG of each, and the grid
// the templates draw from the prepared codes. The code maker is loaded with the first code:
// most pages draw none.
import { el, htmlEl, type MarkupNode } from './markup';
import type { Content } from './types';
import { isRecord, recordsOf, textOf } from './values';

export function isQrLinkValid(text: unknown): boolean {
  if (typeof text !== 'string' || text.trim() === '') return false;
  const candidate = text.startsWith('http') ? text : `https://${text}`;
  let url: URL;
  try {
    url = new URL(candidate);
  } catch {
    return false;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return false;
  const host = url.hostname;
  return host === 'localhost' || /\.\w{2,}$/.test(host) || /^\d{1,3}(\.\d{1,3}){3}$/.test(host);
}

export async function qrCodeSvg(text: string, width = 80): Promise<string> {
  const { default: QRCode } = await import('qrcode');
  return QRCode.toString(text, { type: 'svg', width, margin: 1, color: { dark: '#000000', light: '#ffffff' } });
}

export type QrSvgMap = Record<string, string>;

// The codes of a section's qualifying items; an item whose code cannot be made is left out.
export async function qrSvgsFor(items: Content[]): Promise<QrSvgMap | null> {
  const kept = items.filter((item) => isQrLinkValid(item.url));
  if (kept.length === 0) return null;
  const svgs: QrSvgMap = {};
  for (const item of kept) {
    try {
      svgs[textOf(item.id)] = await qrCodeSvg(textOf(item.url), 80);
    } catch {
      // A link the library cannot encode shows no code; the others still do.
    }
  }
  return svgs;
}

interface QrSectionLike {
  type: string;
  visible: boolean;
  content: unknown;
}

// Writes `_qrSvgs` into the caller's own first QR section.
export async function prepareQrCodes(resume: { sections: QrSectionLike[] }): Promise<void> {
  const section = resume.sections.find((candidate) => candidate.type === 'qr_codes');
  if (!section || !section.visible || !isRecord(section.content)) return;
  const items = Array.isArray(section.content.items) ? recordsOf(section.content.items) : recordsOf((section.content.items as Content | undefined)?.items);
  const svgs = await qrSvgsFor(items);
  if (svgs) section.content._qrSvgs = svgs;
}

export interface PreparedQrCode {
  id: string;
  label: string;
  svg: string;
}

const QR_SVG_SHAPE =
  /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="\d+" height="\d+" viewBox="[\d .]+" shape-rendering="crispEdges">(<path (fill|stroke)="#[0-9a-f]{6}" d="[MmHhVvZz\d .-]+"\/>)*<\/svg>\s*$/;

// Only SVG text the qrcode library produced reaches a page: the map is rebuilt by
// prepareQrCodes, and anything else in it is ignored.
function isQrSvg(value: unknown): value is string {
  return typeof value === 'string' && QR_SVG_SHAPE.test(value);
}

export function preparedQrCodes(content: Content): PreparedQrCode[] {
  const svgs = isRecord(content._qrSvgs) ? content._qrSvgs : {};
  return recordsOf(content.items).flatMap((item) => {
    const id = textOf(item.id);
    const svg = svgs[id];
    return textOf(item.url).trim() && isQrSvg(svg) ? [{ id, label: textOf(item.label), svg }] : [];
  });
}

// The printed grid; the preview twin boxes the code at 80 px and shows the label only when set.
export function qrCodesNode(content: Content, form: 'print' | 'preview'): MarkupNode {
  const codes = preparedQrCodes(content);
  if (codes.length === 0) return null;
  return el(
    'div',
    { className: 'flex flex-wrap justify-center', style: { gap: '16px 24px', paddingTop: '4px' } },
    ...codes.map((code) =>
      el(
        'div',
        { className: 'flex flex-col items-center', style: { width: '96px' } },
        form === 'print' ? htmlEl('div', null, code.svg) : htmlEl('div', { style: { width: '80px', height: '80px' } }, code.svg),
        (form === 'print' || code.label) &&
          el('div', { style: { fontSize: '10px', color: '#6b7280', textAlign: 'center', wordBreak: 'break-all' } }, code.label),
      ),
    ),
  );
}
