// What a Word file's styles and numbering say about a paragraph: the heading level its style
// gives (built-in heading and title styles under their English or Chinese names, or an outline
// level), and whether it is a bulleted or numbered list item and how deep. Word files written in
// another interface language give their styles other ids ("1", "berschrift1"), so the style's
// name in styles.xml is what is read, the id only when the file has no styles part.
import { childNamed, wordAttribute, wordElements } from './docxNames';

export interface ListMark {
  level: number;
  ordered: boolean;
}

interface StyleFacts {
  name: string;
  basedOn: string | null;
  outlineLevel: number | null;
  numbering: { numId: string; level: number } | null;
}

export interface DocxStructure {
  styles: Map<string, StyleFacts>;
  // numId → list level → numbering format ("bullet", "decimal", …).
  formats: Map<string, Map<number, string>>;
}

const HEADING_NAME = /^(?:heading|标题)\s*([1-6])$/i;
const TITLE_NAMES = new Set(['title', '标题']);
const STYLE_CHAIN_LIMIT = 10;

function valueOf(element: Element | undefined, name: string): string | null {
  const child = element && childNamed(element, name);
  return child ? wordAttribute(child, 'w:val') : null;
}

// The w:numPr of a paragraph's or a style's properties; numId 0 takes numbering away.
export function numberingOf(properties: Element | undefined): { numId: string; level: number } | null {
  const numPr = properties && childNamed(properties, 'w:numPr');
  const numId = valueOf(numPr, 'w:numId');
  if (!numPr || numId === null) return null;
  return { numId, level: Number(valueOf(numPr, 'w:ilvl') ?? 0) || 0 };
}

function readStyles(xml: Document | null): Map<string, StyleFacts> {
  const styles = new Map<string, StyleFacts>();
  if (!xml) return styles;
  for (const style of wordElements(xml, 'w:style')) {
    const id = wordAttribute(style, 'w:styleId');
    if (id === null || (wordAttribute(style, 'w:type') ?? 'paragraph') !== 'paragraph') continue;
    const properties = childNamed(style, 'w:pPr');
    const outline = valueOf(properties, 'w:outlineLvl');
    styles.set(id, {
      name: (valueOf(style, 'w:name') ?? '').trim(),
      basedOn: valueOf(style, 'w:basedOn'),
      outlineLevel: outline === null ? null : Number(outline),
      numbering: numberingOf(properties),
    });
  }
  return styles;
}

function readNumbering(xml: Document | null): Map<string, Map<number, string>> {
  const formats = new Map<string, Map<number, string>>();
  if (!xml) return formats;
  const abstract = new Map<string, Map<number, string>>();
  for (const definition of wordElements(xml, 'w:abstractNum')) {
    const levels = new Map<number, string>();
    for (const level of wordElements(definition, 'w:lvl')) levels.set(Number(wordAttribute(level, 'w:ilvl') ?? 0), valueOf(level, 'w:numFmt') ?? 'decimal');
    abstract.set(wordAttribute(definition, 'w:abstractNumId') ?? '', levels);
  }
  for (const num of wordElements(xml, 'w:num')) {
    const levels = abstract.get(valueOf(num, 'w:abstractNumId') ?? '');
    if (levels) formats.set(wordAttribute(num, 'w:numId') ?? '', levels);
  }
  return formats;
}

export function readDocxStructure(styles: Document | null, numbering: Document | null): DocxStructure {
  return { styles: readStyles(styles), formats: readNumbering(numbering) };
}

function levelFromName(name: string): number | null {
  const heading = HEADING_NAME.exec(name);
  if (heading) return Number(heading[1]);
  return TITLE_NAMES.has(name.toLowerCase()) ? 1 : null;
}

// The style and the styles it is based on, nearest first.
function styleChain(structure: DocxStructure, styleId: string): StyleFacts[] {
  const chain: StyleFacts[] = [];
  let id: string | null = styleId;
  while (id !== null && chain.length < STYLE_CHAIN_LIMIT) {
    const style = structure.styles.get(id);
    if (!style) break;
    chain.push(style);
    id = style.basedOn;
  }
  return chain;
}

export function headingLevelOf(structure: DocxStructure, styleId: string | null): number | null {
  if (styleId === null) return null;
  const chain = styleChain(structure, styleId);
  if (chain.length === 0) return structure.styles.size === 0 ? levelFromName(styleId.replace(/(\d)$/, ' $1')) : null;
  for (const style of chain) {
    const named = levelFromName(style.name);
    if (named !== null) return named;
    if (style.outlineLevel !== null && style.outlineLevel >= 0 && style.outlineLevel <= 5) return style.outlineLevel + 1;
  }
  return null;
}

export function listMarkOf(structure: DocxStructure, styleId: string | null, own: { numId: string; level: number } | null): ListMark | null {
  const numbering = own ?? (styleId === null ? null : (styleChain(structure, styleId).find((style) => style.numbering)?.numbering ?? null));
  if (!numbering || numbering.numId === '0') return null;
  const format = structure.formats.get(numbering.numId)?.get(numbering.level);
  return { level: numbering.level, ordered: format !== undefined && format !== 'bullet' && format !== 'none' };
}
