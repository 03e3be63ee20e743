// The older neon pair: a dark page, a glowing name, glowing cyan headings over a fading line,
// and skill chips alternating cyan and violet.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderNeon: OlderDesign = {
  id: 'neon',
  fontFamily: SANS_STACK,
  rootStyle: { background: '#111827', color: '#e5e7eb' },
  colors: { title: '#f3f4f6', text: '#d1d5db', muted: '#9ca3af', accent: '#22d3ee' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'twoLines' },
    languages: { kind: 'marked', marker: '●' },
    bulletDescriptions: true,
    technologies: 'chips',
    chipColors: ['#22d3ee', '#a78bfa'],
  },
  // Every printed page pads the section list as the preview does.
  sectionsClassName: 'px-[10mm] py-[12mm]',
  header: (context) =>
    el(
      'div',
      { className: '-mb-6 flex items-center gap-5 px-[10mm] pt-[8mm]' },
      olderAvatar(context, 80, 'rounded', { border: '2px solid #22d3ee', boxShadow: '0 0 12px rgba(34,211,238,0.6)' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold', style: { color: '#22d3ee', textShadow: '0 0 10px rgba(34,211,238,0.7)' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#a78bfa' } }, jobTitleOf(context)),
        factLine(plainFacts(context.pi), 'mt-2 items-center gap-x-2 gap-y-0.5 text-xs', { color: '#9ca3af' }, el('span', { style: { color: '#4b5563' } }, '|')),
      ),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'relative mb-2 pb-1.5 text-base font-bold uppercase tracking-wider', style: { color: '#22d3ee', textShadow: '0 0 8px rgba(34,211,238,0.6)' } },
      title,
      el('span', { className: 'absolute bottom-0 left-0 h-px w-full', style: { background: 'linear-gradient(90deg,#22d3ee,rgba(167,139,250,0.4),transparent)' } }),
    ),
};
