// The older startup pair: a gradient banner with diagonal stripes and extra-bold headings.
import { contactRowsNode } from '../contacts';
import { el } from '../markup';
import { jobTitleOf, nameOf, olderAvatar, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderStartup: OlderDesign = {
  id: 'startup',
  fontFamily: SANS_STACK,
  colors: { title: '#18181b', text: '#3f3f46', muted: '#71717a', accent: '#6366f1' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'allChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'chips' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-5 pb-6',
  header: (context) =>
    el(
      'div',
      { className: 'relative overflow-hidden px-8 py-7 text-white', style: { background: 'linear-gradient(135deg,#6366f1 0%,#06b6d4 100%)' } },
      el('div', { className: 'absolute inset-0', style: { background: 'repeating-linear-gradient(45deg,rgba(255,255,255,0.08) 0 12px,transparent 12px 24px)' } }),
      el(
        'div',
        { className: 'relative flex items-center gap-5' },
        olderAvatar(context, 80, 'rounded', { border: '3px solid rgba(255,255,255,0.6)' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-extrabold tracking-tight', style: { color: '#ffffff' } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: 'rgba(255,255,255,0.85)' } }, jobTitleOf(context)),
          contactRowsNode(context.pi, { variant: 'default', align: 'left', iconColor: '#ffffff', className: 'mt-2', style: { color: '#ffffff' } }),
        ),
      ),
    ),
  heading: (title) => el('h2', { className: 'mb-2 text-sm font-extrabold uppercase tracking-wider', style: { color: '#6366f1' } }, title),
};
