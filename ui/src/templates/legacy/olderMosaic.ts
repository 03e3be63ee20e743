// The older mosaic pair: a tinted header with fact pills and the sections in tinted boxes that
// cycle through four colours, each heading marked by a square in its box's colour.
import { el } from '../markup';
import { factChips, jobTitleOf, nameOf, olderAvatar, plainFacts, type OlderDesign } from './olderParts';
import { SANS_STACK } from '../theme/fontStacks';

const CYCLE = [
  { strong: '#3b82f6', tint: '#eff6ff' },
  { strong: '#10b981', tint: '#ecfdf5' },
  { strong: '#f59e0b', tint: '#fffbeb' },
  { strong: '#8b5cf6', tint: '#f5f3ff' },
];

const colorAt = (index: number) => CYCLE[index % CYCLE.length];

export const olderMosaic: OlderDesign = {
  id: 'mosaic',
  fontFamily: SANS_STACK,
  colors: { title: '#1e293b', text: '#334155', muted: '#64748b', accent: '#2563eb' },
  bodies: {
    dateSeparator: ' – ',
    workHead: { kind: 'inline', companySeparator: ' | ' },
    skills: { kind: 'nameChips' },
    certifications: { kind: 'dateRight' },
    languages: { kind: 'marked', marker: '■' },
    bulletDescriptions: true,
    technologies: 'chips',
  },
  header: (context) =>
    el(
      'div',
      { className: 'mb-3 flex items-center gap-5 rounded-[12px] px-6 py-4', style: { background: '#f8fafc' } },
      olderAvatar(context, 72, 'rounded', { border: '3px solid #3b82f6' }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold', style: { color: '#1e293b' } }, nameOf(context)),
        jobTitleOf(context) && el('p', { className: 'mt-1 text-base', style: { color: '#3b82f6' } }, jobTitleOf(context)),
        factChips(plainFacts(context.pi, { prefixes: true }), 'rounded-full px-2.5 py-0.5 text-xs', (index) => ({ background: colorAt(index).tint, color: colorAt(index).strong })),
      ),
    ),
  sectionBox: (index) => ({ className: 'rounded-[8px] px-4 py-2', style: { background: colorAt(index).tint } }),
  heading: (title, index) =>
    el('h2', { className: 'mb-1.5 flex items-center gap-2 text-base font-bold', style: { color: colorAt(index).strong } }, el('span', { className: 'inline-block h-3 w-3 rounded-[2px]', style: { background: colorAt(index).strong } }), title),
};
