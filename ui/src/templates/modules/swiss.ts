// The swiss template: an uppercase grotesque name, the facts on a black top rule, red square
// markers before widely spaced headings, and entries with their dates in a left column.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, factLine, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';
import { GROTESQUE_STACK } from '../theme/fontStacks';

const FONT = GROTESQUE_STACK;
const INK = '#18181b';
const RED = '#dc2626';

const look: Look = {
  dates: { separator: ' – ', bareStart: 'drop', openEducation: false, openProjects: true },
  dateColumn: true,
  company: { kind: 'line', location: 'none' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ' / ', nameSuffix: '', nameStyle: { color: INK } },
  certifications: { kind: 'lines', issuerJoin: ' — ' },
  languages: { layout: 'stack', joiner: ' — ' },
  bulletDescriptions: true,
  titleClass: 'text-sm font-bold',
  titleStyle: { color: INK },
  subClass: 'text-sm text-zinc-600',
  dateClass: 'text-xs text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: RED },
  listClass: 'space-y-2.5',
};

export function swissNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(FONT, [
    el(
      'div',
      { className: 'mb-6' },
      el(
        'div',
        { className: 'flex items-end justify-between gap-4' },
        el('div', { className: 'min-w-0' }, el('h1', { className: 'text-4xl font-bold uppercase tracking-tight', style: { color: INK } }, nameOf(ctx)), jobTitle && el('p', { className: 'mt-1 text-base text-zinc-600' }, jobTitle)),
        photoOf(ctx, 64),
      ),
      el('div', { className: 'mt-3 pt-2', style: { borderTop: `3px solid ${INK}` } }, factLine(plainFacts(resume.personalInfo), '/', 'text-xs text-zinc-700')),
    ),
    ...sectionBlocks(ctx, (section) =>
      el('div', { className: 'mb-2 flex items-center gap-2' }, el('span', { className: 'inline-block h-2.5 w-2.5', style: { background: RED } }), el('h2', { className: 'text-sm font-bold uppercase tracking-[0.2em]', style: { color: INK } }, section.title)),
    ),
  ]);
}

export const swissTemplate = defineTemplateModule('swiss', 'Swiss', swissNode);
