// The older berlin pair: a black banner with yellow, red and blue shapes, and headings led by a
// coloured dot and bar.
import { el } from '../markup';
import { factLine, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

const SHAPE_COLORS = ['#eab308', '#dc2626', '#2563eb'];

export const olderBerlin: OlderDesign = {
  id: 'berlin',
  fontFamily: SANS_STACK,
  colors: { title: '#18181b', text: '#3f3f46', muted: '#71717a', accent: '#2563eb' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'ownLine', locationSeparator: ', ' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'marked', marker: '●' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-5 pb-4',
  header: (context) =>
    el(
      'div',
      { className: 'relative overflow-hidden px-8 py-7', style: { background: '#000000' } },
      el('div', { className: 'absolute', style: { width: '70px', height: '70px', right: '40px', top: '-20px', background: '#eab308' } }),
      el('div', { className: 'absolute rounded-full', style: { width: '56px', height: '56px', right: '120px', bottom: '-18px', background: '#dc2626' } }),
      el('div', { className: 'absolute', style: { width: '0', height: '0', right: '10px', bottom: '0', borderLeft: '36px solid transparent', borderBottom: '48px solid #2563eb' } }),
      el(
        'div',
        { className: 'relative flex items-center gap-5' },
        olderAvatar(context, 80, 'square', { border: '3px solid #eab308' }),
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-black uppercase tracking-tight', style: { color: '#ffffff' } }, nameOf(context)),
          jobTitleOf(context) && el('p', { className: 'mt-1 text-base font-medium', style: { color: '#eab308' } }, jobTitleOf(context)),
          factLine(plainFacts(context.pi), 'mt-2 gap-x-4 gap-y-0.5 text-xs', { color: '#d4d4d8' }),
        ),
      ),
    ),
  heading: (title, index) => {
    const color = SHAPE_COLORS[index % SHAPE_COLORS.length];
    return el(
      'h2',
      { className: 'mb-2 flex items-center gap-2 text-base font-black uppercase', style: { color: '#18181b' } },
      el('span', { className: 'inline-block h-3 w-3 rounded-full', style: { background: color } }),
      title,
      el('span', { className: 'inline-block h-1 w-10', style: { background: color } }),
    );
  },
};
