// The older zigzag pair: a centred header over a row of alternating dashes, and the sections in
// boxes that alternate clear and tinted with dividers between them.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderZigzag: OlderDesign = {
  id: 'zigzag',
  fontFamily: SANS_STACK,
  colors: { title: '#1e293b', text: '#334155', muted: '#64748b', accent: '#7c3aed' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'inline', companySeparator: ' | ' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'sideBySide' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-2 text-center' },
      context.pi.avatar && el('div', { className: 'mb-2 flex justify-center' }, olderAvatar(context, 72, 'round', { border: '3px solid #8b5cf6' })),
      el('h1', { className: 'text-3xl font-bold', style: { color: '#1e293b' } }, nameOf(context)),
      jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#8b5cf6' } }, jobTitleOf(context)),
      factLine(plainFacts(context.pi), 'mt-2 justify-center gap-x-4 gap-y-0.5 text-xs', { color: '#64748b' }),
      el('div', { className: 'mt-2 flex justify-center gap-1' }, ...Array.from({ length: 24 }, (_, index) => el('span', { className: 'inline-block h-1 w-3 rounded-full', style: { background: index % 2 === 0 ? '#8b5cf6' : '#ddd6fe' } }))),
    ),
  sectionBox: (index) => ({
    className: 'rounded-[8px] px-4 py-1.5',
    style: { background: index % 2 === 0 ? '#ffffff' : '#f5f3ff', borderTop: index > 0 ? '1px dashed #c4b5fd' : undefined },
  }),
  heading: (title) =>
    el('h2', { className: 'mb-1 flex items-center gap-2 text-base font-bold', style: { color: '#1e293b' } }, el('span', { className: 'inline-block h-1 w-5 rounded-full', style: { background: '#8b5cf6' } }), title),
};
