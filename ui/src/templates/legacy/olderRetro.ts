// The older retro pair: a cream page, a double rule under a typewriter name, headings centred
// between rules and a four-pointed star between sections.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SERIF_STACK, TYPEWRITER_STACK } from '../theme/fontStacks';

export const olderRetro: OlderDesign = {
  id: 'retro',
  fontFamily: SERIF_STACK,
  rootStyle: { background: '#fefce8' },
  colors: { title: '#78350f', text: '#44403c', muted: '#92400e', accent: '#92400e' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'joined', separator: ' • ', colon: true },
    certifications: { kind: 'marked', marker: '◆' },
    languages: { kind: 'sideBySide' },
    bulletDescriptions: true,
    technologies: 'Technologies',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-4 pb-3 text-center', style: { borderBottom: '4px double #78350f' } },
      context.pi.avatar && el('div', { className: 'mb-2 flex justify-center' }, olderAvatar(context, 72, 'round', { border: '2px solid #78350f' })),
      el('h1', { className: 'text-3xl font-bold tracking-wide', style: { color: '#78350f', fontFamily: TYPEWRITER_STACK } }, nameOf(context)),
      jobTitleOf(context) && el('p', { className: 'mt-1 text-base italic', style: { color: '#92400e' } }, jobTitleOf(context)),
      factLine(plainFacts(context.pi), 'mt-2 justify-center gap-x-4 gap-y-0.5 text-xs', { color: '#57534e' }),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-center gap-3 text-base font-bold uppercase tracking-widest', style: { color: '#78350f' } },
      el('span', { className: 'h-px flex-1', style: { background: '#b45309' } }),
      title,
      el('span', { className: 'h-px flex-1', style: { background: '#b45309' } }),
    ),
  separator: () => el('div', { className: 'relative -mt-1 h-2' }, el('span', { className: 'absolute top-1/2 left-1/2 -translate-x-1/2 -translate-y-1/2 leading-none', style: { color: '#b45309' } }, '✦')),
};
