// The older material pair: a light grey page, a gradient card header and the sections in white
// cards; the theme's section spacing pads the foot of each card.
import { el } from '../markup';
import { factChips, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderMaterial: OlderDesign = {
  id: 'material',
  fontFamily: SANS_STACK,
  rootClassName: 'p-4',
  rootStyle: { background: '#f3f4f6' },
  colors: { title: '#1f2937', text: '#4b5563', muted: '#6b7280', accent: '#4f46e5' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine', locationSeparator: ', ' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'twoLines' },
    languages: { kind: 'marked', marker: '●' },
    bulletDescriptions: false,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-2 flex items-center gap-5 rounded-[12px] px-6 py-4 shadow-md', style: { background: 'linear-gradient(135deg,#4f46e5 0%,#7c3aed 100%)' } },
      olderAvatar(context, 72, 'round', { boxShadow: '0 0 0 6px rgba(255,255,255,0.22)', margin: '6px' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-2xl font-bold', style: { color: '#ffffff' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-0.5 text-base', style: { color: 'rgba(255,255,255,0.85)' } }, jobTitleOf(context)),
        factChips(plainFacts(context.pi), 'rounded-full px-2.5 py-0.5 text-xs', () => ({ background: 'rgba(255,255,255,0.18)', color: '#ffffff' })),
      ),
    ),
  sectionBox: () => ({ className: 'mb-1.5 rounded-[12px] bg-white px-5 pt-2 shadow-sm' }),
  heading: (title) =>
    el('h2', { className: 'mb-0.5 flex items-center gap-2 text-base font-semibold', style: { color: '#1f2937' } }, el('span', { className: 'inline-block h-4 w-1 rounded-full', style: { background: '#7c3aed' } }), title),
};
