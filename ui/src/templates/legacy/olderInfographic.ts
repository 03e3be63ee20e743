// The older infographic pair: a gradient banner and numbered round badges whose colour cycles.
import { contactRowsNode } from '../contacts';
import { el } from '../markup';
import { jobTitleOf, nameOf, olderAvatar, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

const BADGE_COLORS = ['#3b82f6', '#ef4444', '#f59e0b', '#10b981', '#8b5cf6', '#ec4899'];

export const olderInfographic: OlderDesign = {
  id: 'infographic',
  fontFamily: SANS_STACK,
  colors: { title: '#18181b', text: '#3f3f46', muted: '#71717a', accent: '#1e40af' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'ownLine' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'chips' },
    bulletDescriptions: false,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-5 pb-6',
  header: (context) =>
    el(
      'div',
      { className: 'flex items-center gap-5 px-8 py-7 text-white', style: { background: 'linear-gradient(135deg,#1e40af 0%,#7c3aed 100%)' } },
      olderAvatar(context, 80, 'round', { border: '3px solid rgba(255,255,255,0.5)' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold', style: { color: '#ffffff' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: 'rgba(255,255,255,0.85)' } }, jobTitleOf(context)),
        contactRowsNode(context.pi, { variant: 'default', align: 'left', iconColor: '#ffffff', className: 'mt-2', style: { color: '#ffffff' } }),
      ),
    ),
  heading: (title, index) => {
    const color = BADGE_COLORS[index % BADGE_COLORS.length];
    return el(
      'h2',
      { className: 'mb-2 flex items-center gap-2 text-base font-bold', style: { color } },
      el('span', { className: 'inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-full text-xs font-bold', style: { background: color, color: '#ffffff' } }, String(index + 1)),
      title,
    );
  },
};
