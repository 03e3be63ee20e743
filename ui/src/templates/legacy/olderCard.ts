// The older card pair: a centred header and each section in a light card with a thin border.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderCard: OlderDesign = {
  id: 'card',
  fontFamily: SANS_STACK,
  colors: { title: '#18181b', text: '#3f3f46', muted: '#71717a', accent: '#6366f1' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'inline', companySeparator: ' | ', locationSeparator: ' , ' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'marked', marker: '●' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-3 text-center' },
      context.pi.avatar && el('div', { className: 'mb-2 flex justify-center' }, olderAvatar(context, 72, 'round', { border: '3px solid #6366f1' })),
      el('h1', { className: 'text-3xl font-bold', style: { color: '#18181b' } }, nameOf(context)),
      jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#6366f1' } }, jobTitleOf(context)),
      factLine(plainFacts(context.pi, { prefixes: true }), 'mt-2 justify-center gap-x-4 gap-y-0.5 text-xs', { color: '#71717a' }),
    ),
  sectionBox: () => ({ className: 'rounded-[8px] px-4 py-1.5', style: { background: '#fafafa', border: '1px solid #e4e4e7' } }),
  heading: (title) =>
    el('h2', { className: 'mb-1 flex items-center gap-2 text-base font-bold', style: { color: '#18181b' } }, el('span', { className: 'inline-block h-4 w-1 rounded-full', style: { background: '#6366f1' } }), title),
};
