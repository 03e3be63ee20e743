// The older rose pair: a pink header box with a dotted ornament and headings led by a short bar.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderRose: OlderDesign = {
  id: 'rose',
  fontFamily: SANS_STACK,
  colors: { title: '#881337', text: '#3f3f46', muted: '#71717a', accent: '#be185d' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'twoLines' },
    languages: { kind: 'marked', marker: '●' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-5 flex items-center gap-5 rounded-[16px] px-6 py-5', style: { background: '#fff1f2' } },
      olderAvatar(context, 76, 'round', { border: '3px solid #be185d' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold', style: { color: '#881337' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#be185d' } }, jobTitleOf(context)),
        el('div', { className: 'mt-1.5 flex gap-1' }, ...[0, 1, 2, 3, 4].map(() => el('span', { className: 'inline-block h-1 w-1 rounded-full', style: { background: '#f9a8d4' } }))),
        factLine(plainFacts(context.pi, { prefixes: true }), 'mt-1.5 gap-x-4 gap-y-0.5 text-xs', { color: '#6b7280' }),
      ),
    ),
  heading: (title) =>
    el('h2', { className: 'mb-2 flex items-center gap-2 text-base font-bold', style: { color: '#881337' } }, el('span', { className: 'inline-block h-1 w-5 rounded-full', style: { background: '#be185d' } }), title),
};
