// The shared certification list: name, issuer and date per line.
import { el, type MarkupNode, type Style } from './markup';
import type { Content } from './types';
import { textOf } from './values';

export interface CertificationListOptions {
  listClass?: string;
  itemClass?: string;
  rowClass?: string;
  nameClass?: string;
  issuerClass?: string;
  dateClass?: string;
  nameStyle?: Style;
  issuerStyle?: Style;
  dateStyle?: Style;
}

export function certificationListNode(items: Content[], options: CertificationListOptions = {}): MarkupNode {
  return el(
    'ul',
    { className: options.listClass ?? 'space-y-1.5 list-disc pl-5' },
    ...items.map((item) => {
      const issuer = textOf(item.issuer);
      const date = textOf(item.date);
      return el(
        'li',
        { className: options.itemClass ?? 'pl-1 text-sm' },
        el(
          'div',
          { className: options.rowClass ?? 'flex items-baseline justify-between gap-3' },
          el(
            'span',
            null,
            el('span', { className: options.nameClass ?? 'font-semibold text-zinc-800', style: options.nameStyle }, textOf(item.name)),
            issuer && ' — ',
            issuer && el('span', { className: options.issuerClass ?? 'text-zinc-500', style: options.issuerStyle }, issuer),
          ),
          date && el('span', { className: options.dateClass ?? 'shrink-0 text-xs text-zinc-400', style: options.dateStyle }, date),
        ),
      );
    }),
  );
}
