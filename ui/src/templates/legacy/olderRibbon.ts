// The older ribbon pair: a red banner with folded corners and red ribbon labels with an arrow
// tip as headings.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderRibbon: OlderDesign = {
  id: 'ribbon',
  fontFamily: SANS_STACK,
  colors: { title: '#18181b', text: '#3f3f46', muted: '#71717a', accent: '#dc2626' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'inline', companySeparator: ' | ' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'inRow' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-5 pb-4',
  header: (context) =>
    el(
      'div',
      { className: 'relative px-4 pt-4' },
      el(
        'div',
        { className: 'relative flex items-center gap-5 px-8 py-6', style: { background: '#dc2626' } },
        olderAvatar(context, 80, 'round', { border: '3px solid rgba(255,255,255,0.5)' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-bold', style: { color: '#ffffff' } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: 'rgba(255,255,255,0.9)' } }, jobTitleOf(context)),
          factLine(plainFacts(context.pi), 'mt-2 gap-x-4 gap-y-0.5 text-xs', { color: 'rgba(255,255,255,0.9)' }),
        ),
      ),
      el('div', { className: 'absolute left-4 -bottom-3', style: { width: '0', height: '0', borderTop: '12px solid #b91c1c', borderLeft: '16px solid transparent' } }),
      el('div', { className: 'absolute right-4 -bottom-3', style: { width: '0', height: '0', borderTop: '12px solid #b91c1c', borderRight: '16px solid transparent' } }),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-stretch text-sm font-bold uppercase tracking-wider', style: { color: '#ffffff' } },
      el('span', { className: 'py-0.5 pr-2 pl-3', style: { background: '#dc2626' } }, title),
      el('span', { className: 'inline-block w-0', style: { borderTop: '11px solid transparent', borderBottom: '11px solid transparent', borderLeft: '10px solid #dc2626' } }),
    ),
};
