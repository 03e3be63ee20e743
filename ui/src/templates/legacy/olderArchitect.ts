// The older architect pair: a blueprint grid, a monospace uppercase name with the facts in a
// right column, and monospace headings led by a rotated square.
import { columnFactNode } from '../bodyParts';
import { el } from '../markup';
import { jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { MONO_STACK } from '../theme/fontStacks';
import { SANS_STACK } from '../theme/fontStacks';

const MONO = MONO_STACK;

export const olderArchitect: OlderDesign = {
  id: 'architect',
  fontFamily: SANS_STACK,
  rootStyle: {
    backgroundColor: '#ffffff',
    backgroundImage: 'linear-gradient(#dbeafe 1px,transparent 1px),linear-gradient(90deg,#dbeafe 1px,transparent 1px)',
    backgroundSize: '40px 40px',
  },
  colors: { title: '#1e3a5f', text: '#334155', muted: '#64748b', accent: '#1d4ed8' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'inline', companySeparator: ' | ', locationSeparator: ', ' },
    skills: { kind: 'joined', separator: ' / ', colon: true },
    certifications: { kind: 'marked', marker: '◇' },
    languages: { kind: 'lines', marker: '◇' },
    bulletDescriptions: true,
    technologies: 'Tech',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-5 flex items-start justify-between gap-6 pb-4', style: { borderBottom: '2px solid #1e3a5f' } },
      el(
        'div',
        { className: 'flex min-w-0 items-center gap-4' },
        olderAvatar(context, 72, 'square', { border: '2px solid #1e3a5f' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-2xl font-bold uppercase tracking-widest', style: { color: '#1e3a5f', fontFamily: MONO } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-sm', style: { color: '#1d4ed8' } }, jobTitleOf(context)),
        ),
      ),
      el('div', { className: 'shrink-0 space-y-0.5 text-right text-xs', style: { color: '#475569' } }, ...plainFacts(context.pi).map((fact) => columnFactNode(fact, '', undefined, 'div'))),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-center gap-2 text-sm font-bold uppercase tracking-wider', style: { color: '#1e3a5f', fontFamily: MONO } },
      el('span', { className: 'inline-block h-2 w-2 rotate-45', style: { border: '2px solid #1d4ed8' } }),
      title,
    ),
};
