// The older metro pair: an uppercase name over fact chips with a left accent, a dark bar, and
// headings in dark boxes with an amber line.
import { el } from '../markup';
import { factChips, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderMetro: OlderDesign = {
  id: 'metro',
  fontFamily: SANS_STACK,
  colors: { title: '#1e293b', text: '#334155', muted: '#64748b', accent: '#d97706' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'twoLines' },
    languages: { kind: 'sideBySide' },
    bulletDescriptions: false,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-5' },
      el(
        'div',
        { className: 'flex items-center gap-5' },
        olderAvatar(context, 80, 'square', { border: '3px solid #f59e0b' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-extrabold uppercase tracking-wide', style: { color: '#1e293b' } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-base font-medium', style: { color: '#d97706' } }, jobTitleOf(context)),
          factChips(plainFacts(context.pi), 'px-2 py-0.5 text-xs', () => ({ background: '#f1f5f9', color: '#334155', borderLeft: '3px solid #f59e0b' })),
        ),
      ),
      el('div', { className: 'mt-4 h-2', style: { background: '#1e293b' } }),
    ),
  heading: (title) =>
    el('h2', { className: 'mb-2 px-3 py-1 text-sm font-bold uppercase tracking-wider', style: { color: '#ffffff', background: '#1e293b', borderLeft: '4px solid #f59e0b' } }, title),
};
