// The elegant template: a centred serif header under a gold line-and-diamond ornament, the
// photo in a gold frame, a centred line of facts, and headings centred between gold lines.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, factLine, GEORGIA, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const INK = '#2c2c2c';
const GOLD = '#d4af37';

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' — ', location: 'none' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: INK } },
  certifications: { kind: 'list', options: { dateClass: 'shrink-0 text-xs italic text-zinc-500' } },
  languages: { layout: 'row', joiner: ' — ' },
  titleClass: 'text-sm font-bold',
  titleStyle: { color: INK },
  subClass: 'text-sm italic text-zinc-600',
  dateClass: 'shrink-0 text-xs italic text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: '#a8862a' },
};

function ornament(): MarkupNode {
  return el(
    'div',
    { className: 'flex items-center justify-center gap-2' },
    el('span', { className: 'h-px w-16', style: { background: GOLD } }),
    el('span', { className: 'inline-block h-2 w-2 rotate-45', style: { background: GOLD } }),
    el('span', { className: 'h-px w-16', style: { background: GOLD } }),
  );
}

export function elegantNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(GEORGIA, [
    el(
      'div',
      { className: 'mb-6 text-center' },
      photoOf(ctx, 80, { border: `2px solid ${GOLD}` }, 'mb-3 flex justify-center'),
      el('h1', { className: 'text-3xl tracking-wide', style: { color: INK } }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-sm uppercase tracking-[0.2em] text-zinc-500' }, jobTitle),
      el('div', { className: 'my-3' }, ornament()),
      factLine(plainFacts(resume.personalInfo), '·', 'justify-center text-xs text-zinc-600'),
    ),
    ...sectionBlocks(ctx, (section) =>
      el(
        'div',
        { className: 'mb-3 flex items-center gap-3' },
        el('span', { className: 'h-px flex-1', style: { background: GOLD } }),
        el('h2', { className: 'text-sm uppercase tracking-[0.2em]', style: { color: INK } }, section.title),
        el('span', { className: 'h-px flex-1', style: { background: GOLD } }),
      ),
    ),
  ]);
}

export const elegantTemplate = defineTemplateModule('elegant', 'Elegant', elegantNode);
