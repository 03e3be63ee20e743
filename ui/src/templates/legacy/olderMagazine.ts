// The older magazine pair: a very heavy uppercase name, facts between vertical bars, and
// headings led by a red square over a grey line.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SERIF_STACK } from '../theme/fontStacks';

export const olderMagazine: OlderDesign = {
  id: 'magazine',
  fontFamily: SERIF_STACK,
  colors: { title: '#1a1a1a', text: '#3f3f46', muted: '#71717a', accent: '#dc2626' },
  bodies: {
    dateSeparator: ' - ',
    workHead: { kind: 'ownLine', locationSeparator: ', ' },
    skills: { kind: 'joined', separator: ' / ', colon: false, nameLine: true },
    certifications: { kind: 'marked', marker: '■' },
    languages: { kind: 'sideBySide' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-5 flex items-end justify-between gap-5 pb-4', style: { borderBottom: '3px solid #1a1a1a' } },
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-4xl font-black uppercase leading-none tracking-tight', style: { color: '#1a1a1a' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-2 text-base italic', style: { color: '#dc2626' } }, jobTitleOf(context)),
        factLine(plainFacts(context.pi), 'mt-2 items-center gap-x-2 gap-y-0.5 text-xs', { color: '#52525b' }, el('span', { style: { color: '#d4d4d8' } }, '|')),
      ),
      olderAvatar(context, 80, 'rounded'),
    ),
  heading: (title) =>
    el(
      'h2',
      { className: 'mb-2 flex items-center gap-2 text-base font-bold uppercase tracking-wide', style: { color: '#1a1a1a' } },
      el('span', { className: 'inline-block h-3 w-3 shrink-0', style: { background: '#dc2626' } }),
      title,
      el('span', { className: 'ml-1 h-px flex-1', style: { background: '#d4d4d8' } }),
    ),
};
