// The designer template: a black name over a coral job title with a large photo on the right
// and a coral bar, black-weight letter-spaced coral headings, and chips for technologies,
// skills and languages. It spaces itself to the paper's edge.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const CORAL = '#ff6b6b';
const CHIP = 'rounded-full px-2 text-[10px]';
const CHIP_STYLE = { background: '#fff0f0', color: '#c0392b' };

const look: Look = {
  dates: enDashDates,
  company: { kind: 'line', location: 'none' },
  tech: { kind: 'chips', chipClass: CHIP, chipStyle: CHIP_STYLE },
  skills: { kind: 'chips', named: true, singleUnnamed: true, chipClass: CHIP, chipStyle: CHIP_STYLE, nameClass: 'text-xs font-bold text-zinc-900' },
  certifications: { kind: 'lines', issuerJoin: ' — ' },
  languages: { layout: 'chips', joiner: ' — ', chipClass: CHIP, chipStyle: CHIP_STYLE },
  titleClass: 'text-sm font-bold text-zinc-900',
  subClass: 'text-sm font-medium',
  subStyle: { color: CORAL },
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: CORAL },
  listClass: 'space-y-2',
};

export function designerNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'px-10 pt-5' },
      el(
        'div',
        { className: 'flex items-start justify-between gap-6' },
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-4xl font-black tracking-tight', style: { color: '#000000' } }, nameOf(ctx)),
          jobTitle && el('p', { className: 'mt-1 text-lg font-semibold', style: { color: CORAL } }, jobTitle),
          contactRowsNode(resume.personalInfo, { align: 'left', iconColor: CORAL, iconSize: 12, className: 'mt-3' }),
        ),
        photoOf(ctx, 128),
      ),
      el('div', { className: 'mt-4 h-1.5 w-24 rounded-full', style: { background: CORAL } }),
    ),
    el(
      'div',
      { className: 'px-10 pb-5 pt-3' },
      ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 text-sm font-black uppercase tracking-[0.3em]', style: { color: CORAL } }, section.title)),
    ),
  ]);
}

export const designerTemplate = defineTemplateModule('designer', 'Designer', designerNode);
