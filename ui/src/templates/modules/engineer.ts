// The engineer template: a slate gradient banner with a ruler along its foot and the facts in
// a right-aligned column, headings after a line and a small sky-blue square, technologies and
// skills as chips. It runs to the paper's edge.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const SLATE = '#1e293b';
const SKY = '#0284c7';
const CHIP = 'rounded-[4px] px-1.5 py-0.5 text-[10px]';
const CHIP_STYLE = { background: '#e0f2fe', color: '#075985' };

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ' | ', location: 'none' },
  tech: { kind: 'chips', chipClass: CHIP, chipStyle: CHIP_STYLE },
  skills: { kind: 'chips', named: true, chipClass: CHIP, chipStyle: CHIP_STYLE, nameStyle: { color: SLATE } },
  certifications: { kind: 'lines', issuerJoin: ' — ', marker: '▪', markerStyle: { color: SKY } },
  languages: { layout: 'stack', joiner: ' — ', marker: '▪', markerStyle: { color: SKY } },
  bulletDescriptions: true,
  titleClass: 'text-sm font-semibold',
  titleStyle: { color: SLATE },
  subClass: 'text-sm text-slate-500',
  dateClass: 'shrink-0 text-xs text-slate-400',
  textClass: 'text-sm text-slate-600',
  linkStyle: { color: SKY },
  listClass: 'space-y-2',
};

// Tick marks along the banner's foot, every tenth one longer.
function ruler(): MarkupNode {
  return el(
    'div',
    { className: 'absolute bottom-0 left-0 flex w-full items-end justify-between px-2' },
    ...Array.from({ length: 41 }, (_, index) => el('span', { className: 'inline-block w-px', style: { height: index % 10 === 0 ? '10px' : index % 5 === 0 ? '7px' : '4px', background: 'rgba(255,255,255,0.35)' } })),
  );
}

export function engineerNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(
    INTER,
    [
      el(
        'div',
        { className: 'relative flex items-center justify-between gap-6 px-8 pb-7 pt-6', style: { background: `linear-gradient(135deg, ${SLATE}, #334155)` } },
        el(
          'div',
          { className: 'flex min-w-0 items-center gap-5' },
          photoOf(ctx, 64, { border: `2px solid ${SKY}` }),
          el('div', { className: 'min-w-0' }, el('h1', { className: 'text-2xl font-bold', style: { color: '#ffffff' } }, nameOf(ctx)), jobTitle && el('p', { className: 'mt-0.5 text-base', style: { color: '#7dd3fc' } }, jobTitle)),
        ),
        el('div', { className: 'shrink-0 space-y-0.5 text-right text-xs', style: { color: '#cbd5e1' } }, ...plainFacts(resume.personalInfo, { prefixes: true }).map((fact) => el('div', null, fact))),
        ruler(),
      ),
      el(
        'div',
        { className: 'px-8 pb-5 pt-4' },
        ...sectionBlocks(ctx, (section) =>
          el(
            'div',
            { className: 'mb-2 flex items-center gap-2' },
            el('span', { className: 'inline-block h-0.5 w-4', style: { background: SKY } }),
            el('span', { className: 'inline-block h-2 w-2', style: { background: SKY } }),
            el('h2', { className: 'text-base font-bold uppercase tracking-wide', style: { color: SLATE } }, section.title),
          ),
        ),
      ),
    ],
    { className: 'overflow-hidden' },
  );
}

export const engineerTemplate = defineTemplateModule('engineer', 'Engineer', engineerNode);
