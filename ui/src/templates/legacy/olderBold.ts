// The older bold pair: a black banner with a very heavy name and large black headings.
import { contactRowsNode } from '../contacts';
import { el } from '../markup';
import { jobTitleOf, nameOf, olderAvatar, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

export const olderBold: OlderDesign = {
  id: 'bold',
  fontFamily: SANS_STACK,
  colors: { title: '#000000', text: '#27272a', muted: '#71717a', accent: '#000000' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'inline', companySeparator: ' | ', locationSeparator: ' , ' },
    skills: { kind: 'allChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'chips' },
    bulletDescriptions: false,
    technologies: 'chips',
  },
  sectionsClassName: 'px-8 pt-5 pb-6',
  header: (context) =>
    el(
      'div',
      { className: 'flex items-center gap-5 px-8 py-7', style: { background: '#000000' } },
      olderAvatar(context, 80, 'round', { border: '3px solid #ffffff' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-4xl font-black uppercase tracking-tight', style: { color: '#ffffff' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base font-semibold', style: { color: '#a1a1aa' } }, jobTitleOf(context)),
        contactRowsNode(context.pi, { variant: 'default', align: 'left', iconColor: '#a1a1aa', className: 'mt-2', style: { color: '#a1a1aa' } }),
      ),
    ),
  heading: (title) => el('h2', { className: 'mb-2 pb-1 text-lg font-black uppercase', style: { color: '#000000', borderBottom: '4px solid #000000' } }, title),
};
