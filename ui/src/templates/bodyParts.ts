// Pieces the hand-built templates assemble their section bodies from, each a markup node so
// both twins share it.
import type { RenderLabels } from './labels';
import { el, htmlEl, type MarkupNode, type Style } from './markup';
import { renderRichText } from './richText';
import type { Content } from './types';
import { textOf, textsOf } from './values';

export function richTextNode(tag: string, text: string, className?: string, style?: Style): MarkupNode {
  return text ? htmlEl(tag, { className, style }, renderRichText(text)) : null;
}

// The description led by "Responsibilities:".
export function descriptionNode(text: string, labels: RenderLabels, className = 'mt-1 text-sm text-zinc-600', leadClass = 'font-medium text-zinc-700'): MarkupNode {
  if (!text) return null;
  return el('div', { className }, el('span', { className: leadClass }, `${labels.responsibilities}: `), htmlEl('span', null, renderRichText(text)));
}

export function highlightsNode(values: unknown, labels: RenderLabels | null, itemClass = 'text-sm text-zinc-600', labelClass = 'mb-0.5 text-xs font-medium text-zinc-500'): MarkupNode {
  const items = textsOf(values);
  if (items.length === 0) return null;
  return el(
    'div',
    { className: 'mt-1' },
    labels && el('div', { className: labelClass }, `${labels.keyAchievements}:`),
    el('ul', { className: 'list-disc pl-4' }, ...items.map((item) => htmlEl('li', { className: itemClass }, renderRichText(item)))),
  );
}

export function techLineNode(values: unknown, label: string, className = 'mt-1 text-xs text-zinc-500'): MarkupNode {
  const names = textsOf(values);
  return names.length > 0 ? el('div', { className }, `${label}: ${names.join(', ')}`) : null;
}

export function chipsNode(values: unknown, chipClass: string, chipStyle?: Style, rowClass = 'mt-1 flex flex-wrap gap-1'): MarkupNode {
  const names = textsOf(values);
  return names.length > 0 ? el('div', { className: rowClass }, ...names.map((name) => el('span', { className: chipClass, style: chipStyle }, name))) : null;
}

// Every skill in one row of chips; a category's name, when it has one, leads its chips as a
// label, so the grouping the user gave is not lost to the single row.
export function labelledChipRow(categories: Content[], chip: (text: string, index: number) => MarkupNode, rowClass: string, labelStyle?: Style): MarkupNode {
  let index = 0;
  const parts = categories.flatMap((category) => {
    const name = textOf(category.name);
    const chips = textsOf(category.skills).map((text) => chip(text, index++));
    return [name && el('span', { className: 'text-xs font-semibold', style: labelStyle }, name), ...chips];
  });
  return parts.some(Boolean) ? el('div', { className: rowClass }, ...parts) : null;
}

// A text that may hold a web address: the address may wrap only after a "/" of its path, each
// step kept whole, so no line ends inside a word of it, nor after its scheme alone.
function addressSteps(value: string): MarkupNode[] {
  const steps = value.split(/(?<=[^:/]\/)/);
  return steps.flatMap((step, index) => [index > 0 && el('wbr', null), el('span', { style: { whiteSpace: 'nowrap' } }, step)]);
}

export function addressTextNode(value: string, className?: string, style?: Style, tag = 'span'): MarkupNode {
  if (!value.includes('/')) return el(tag, { className, style }, value);
  return el(tag, { className, style }, ...addressSteps(value));
}

// A fact in a narrow column: a web address as a link, so a reader of the PDF finds the whole
// address in its link even where the text wraps, and wrapping as above; any other long value
// may still break anywhere rather than leave its column.
export function columnFactNode(value: string, className = '', style?: Style, tag = 'span'): MarkupNode {
  const href = safeHref(value);
  if (href) {
    const linkStyle: Style = { color: 'inherit', textDecoration: 'none', ...style };
    return el(tag, { className: className || undefined }, el('a', { style: linkStyle, attrs: { href, target: '_blank', rel: 'noopener noreferrer' } }, ...addressSteps(value)));
  }
  if (value.includes('/')) return addressTextNode(value, className || undefined, style, tag);
  return el(tag, { className: `break-all ${className}`.trim(), style }, value);
}

// Only web and mail addresses become links; any other target is shown as text.
export function safeHref(url: string): string | undefined {
  const trimmed = url.trim();
  return /^(https?:\/\/|mailto:)/i.test(trimmed) ? trimmed : undefined;
}
