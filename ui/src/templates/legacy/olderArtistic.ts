// The older artistic pair: a deep indigo banner with rose and amber circles, and extra-bold
// headings over a dashed line.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderArtistic: OlderDesign = {
  id: 'artistic',
  fontFamily: SANS_STACK,
  colors: { title: '#1e1b4b', text: '#3f3f46', muted: '#71717a', accent: '#e11d48' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine', locationSeparator: ', ' },
    skills: { kind: 'nameChips', marked: true },
    certifications: { kind: 'twoLines' },
    languages: { kind: 'marked', marker: '◆' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-5 pb-4',
  header: (context) =>
    el(
      'div',
      { className: 'relative overflow-hidden px-8 py-7', style: { background: '#1e1b4b' } },
      el('div', { className: 'absolute rounded-full', style: { width: '150px', height: '150px', right: '-30px', top: '-50px', background: 'rgba(244,63,94,0.55)' } }),
      el('div', { className: 'absolute rounded-full', style: { width: '80px', height: '80px', right: '110px', bottom: '-30px', background: 'rgba(251,191,36,0.6)' } }),
      el(
        'div',
        { className: 'relative flex items-center gap-5' },
        olderAvatar(context, 80, 'round', { border: '2px dashed #fbbf24', padding: '3px' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-extrabold', style: { color: '#ffffff' } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#fbbf24' } }, jobTitleOf(context)),
          factLine(plainFacts(context.pi), 'mt-2 gap-x-4 gap-y-0.5 text-xs', { color: 'rgba(255,255,255,0.85)' }),
        ),
      ),
    ),
  heading: (title) =>
    el('h2', { className: 'mb-2 pb-1 text-base font-extrabold', style: { color: '#1e1b4b', borderBottom: '2px dashed #f43f5e' } }, title),
};
