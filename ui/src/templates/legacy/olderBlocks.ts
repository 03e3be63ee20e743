// The older blocks pair: a note-page look, grey fact chips, triangle-marked headings and the
// section contents indented under them in table rows.
import { el } from '../markup';
import { factChips, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderBlocks: OlderDesign = {
  id: 'blocks',
  fontFamily: SANS_STACK,
  colors: { title: '#37352f', text: '#37352f', muted: '#787774', accent: '#787774' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine', locationSeparator: ' , ' },
    skills: { kind: 'table' },
    certifications: { kind: 'rows' },
    languages: { kind: 'table' },
    bulletDescriptions: false,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-5 flex items-start gap-5' },
      olderAvatar(context, 72, 'rounded'),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold', style: { color: '#37352f' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#787774' } }, jobTitleOf(context)),
        factChips(plainFacts(context.pi, { prefixes: true }), 'rounded-[4px] px-2 py-0.5 text-xs', () => ({ background: '#f7f6f3', color: '#37352f' })),
      ),
    ),
  sectionBox: () => ({ className: '[&>:not(h2)]:ml-5' }),
  heading: (title) =>
    el('h2', { className: 'mb-1.5 flex items-center gap-2 text-base font-semibold', style: { color: '#37352f' } }, el('span', { className: 'text-xs', style: { color: '#9b9a97' } }, '▶'), title),
};
