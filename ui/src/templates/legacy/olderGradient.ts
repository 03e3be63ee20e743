// The older gradient pair: a pink-to-violet banner with circles and gradient-underlined headings.
import { contactRowsNode } from '../contacts';
import { el } from '../markup';
import { jobTitleOf, nameOf, olderAvatar, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderGradient: OlderDesign = {
  id: 'gradient',
  fontFamily: SANS_STACK,
  colors: { title: '#18181b', text: '#3f3f46', muted: '#71717a', accent: '#a855f7' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'twoLines' },
    languages: { kind: 'sideBySide' },
    bulletDescriptions: false,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-4 pb-4',
  header: (context) =>
    el(
      'div',
      { className: 'relative overflow-hidden px-8 py-6', style: { background: 'linear-gradient(135deg,#ec4899 0%,#8b5cf6 100%)' } },
      el('div', { className: 'absolute rounded-full', style: { width: '160px', height: '160px', right: '-40px', top: '-60px', background: 'rgba(255,255,255,0.15)' } }),
      el('div', { className: 'absolute rounded-full', style: { width: '90px', height: '90px', right: '90px', bottom: '-45px', background: 'rgba(255,255,255,0.12)' } }),
      el(
        'div',
        { className: 'relative flex items-center gap-5' },
        olderAvatar(context, 80, 'round', { border: '3px solid rgba(255,255,255,0.5)' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-bold', style: { color: '#ffffff' } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: 'rgba(255,255,255,0.9)' } }, jobTitleOf(context)),
          contactRowsNode(context.pi, { variant: 'default', align: 'left', iconColor: '#ffffff', className: 'mt-2', style: { color: '#ffffff' } }),
        ),
      ),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'relative mb-2 pb-1.5 text-base font-bold', style: { color: '#a855f7' } },
      title,
      el('span', { className: 'absolute bottom-0 left-0 h-[3px] w-16 rounded-full', style: { background: 'linear-gradient(90deg,#ec4899,#8b5cf6)' } }),
    ),
};
