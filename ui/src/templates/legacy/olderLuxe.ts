// The older luxe pair: an ivory page, a centred header with a gold diamond ornament, and
// headings between gold lines.
import { el, type MarkupNode } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SERIF_STACK } from '../theme/fontStacks';

function ornament(): MarkupNode {
  return el(
    'div',
    { className: 'mt-3 flex items-center justify-center gap-2' },
    el('span', { className: 'h-px w-16', style: { background: '#d4af37' } }),
    el('span', { className: 'inline-block h-2 w-2 rotate-45', style: { background: '#d4af37' } }),
    el('span', { className: 'h-px w-16', style: { background: '#d4af37' } }),
  );
}

export const olderLuxe: OlderDesign = {
  id: 'luxe',
  fontFamily: SERIF_STACK,
  rootStyle: { background: '#fafaf9' },
  colors: { title: '#000000', text: '#44403c', muted: '#78716c', accent: '#a16207' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'ownLine', locationSeparator: ', ' },
    skills: { kind: 'joined', separator: ', ', colon: true },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'marked', marker: '◆' },
    bulletDescriptions: true,
    technologies: 'Tech',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-5 text-center' },
      context.pi.avatar && el('div', { className: 'mb-3 flex justify-center' }, olderAvatar(context, 76, 'round', { border: '2px solid #d4af37' })),
      el('h1', { className: 'text-3xl tracking-[0.12em]', style: { color: '#000000' } }, nameOf(context)),
      jobTitleOf(context) && el('p', { className: 'mt-1 text-sm uppercase tracking-[0.2em]', style: { color: '#78716c' } }, jobTitleOf(context)),
      ornament(),
      factLine(plainFacts(context.pi), 'mt-3 justify-center gap-x-4 gap-y-0.5 text-xs', { color: '#78716c' }),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-center gap-3 text-sm uppercase tracking-[0.2em]', style: { color: '#000000' } },
      el('span', { className: 'h-px flex-1', style: { background: '#d4af37' } }),
      title,
      el('span', { className: 'h-px flex-1', style: { background: '#d4af37' } }),
    ),
};
