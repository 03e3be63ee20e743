// The older watercolor pair: a lavender header box, headings with a gradient bar, and the
// photo on a gradient ring.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderWatercolor: OlderDesign = {
  id: 'watercolor',
  fontFamily: SANS_STACK,
  colors: { title: '#4c1d95', text: '#3f3f46', muted: '#71717a', accent: '#7c3aed' },
  bodies: {
    dateSeparator: ' - ',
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
      { className: 'mb-5 flex items-center gap-5 rounded-[16px] px-6 py-5', style: { background: '#f5f3ff' } },
      olderAvatar(context, 76, 'round', { border: '3px solid #c084fc', boxShadow: '0 0 0 3px #e9d5ff' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold', style: { color: '#4c1d95' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#7c3aed' } }, jobTitleOf(context)),
        factLine(plainFacts(context.pi), 'mt-2 items-center gap-x-2 gap-y-0.5 text-xs', { color: '#6b7280' }, el('span', { style: { color: '#c084fc' } }, '/')),
      ),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-center gap-2 text-base font-bold', style: { color: '#4c1d95' } },
      el('span', { className: 'inline-block h-4 w-1.5 rounded-full', style: { background: 'linear-gradient(180deg,#c084fc,#4c1d95)' } }),
      title,
    ),
};
