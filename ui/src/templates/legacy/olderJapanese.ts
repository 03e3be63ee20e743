// The older japanese pair: an airy centred header in light type and tiny light headings led by
// a dot.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderJapanese: OlderDesign = {
  id: 'japanese',
  fontFamily: SANS_STACK,
  colors: { title: '#1c1917', text: '#44403c', muted: '#a8a29e', accent: '#78716c' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'ownLine', locationSeparator: ', ' },
    skills: { kind: 'joined', separator: ', ', colon: false },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'lines' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-6 text-center' },
      context.pi.avatar && el('div', { className: 'mb-3 flex justify-center' }, olderAvatar(context, 72, 'round', { border: '1px solid #d6d3d1' })),
      el('h1', { className: 'text-3xl font-light tracking-[0.15em]', style: { color: '#1c1917' } }, nameOf(context)),
      jobTitleOf(context) && el('p', { className: 'mt-2 text-sm font-light tracking-widest', style: { color: '#a8a29e' } }, jobTitleOf(context)),
      factLine(plainFacts(context.pi), 'mt-3 justify-center gap-x-5 gap-y-0.5 text-xs font-light', { color: '#78716c' }),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-center gap-2 text-xs font-light uppercase tracking-[0.25em]', style: { color: '#78716c' } },
      el('span', { className: 'inline-block h-1.5 w-1.5 rounded-full', style: { background: '#a8a29e' } }),
      title,
    ),
};
