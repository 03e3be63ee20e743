// The clean template: the photo beside the name and job title, a blue-to-teal gradient rule,
// plain facts with LinkedIn and GitHub named, blue uppercase headings and skills as chips.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, factLine, INTER, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const BLUE = '#0066cc';
const TEAL = '#0d9488';
const CHIP = 'rounded-[4px] px-1.5 py-0.5 text-[10px]';
const CHIP_STYLE = { background: '#e6f0fa', color: BLUE };

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' | ', location: 'spaceComma' },
  tech: { kind: 'chips', chipClass: CHIP, chipStyle: CHIP_STYLE },
  skills: { kind: 'allChips', chipClass: CHIP, chipStyle: CHIP_STYLE },
  certifications: { kind: 'list' },
  languages: { layout: 'row', joiner: ' — ' },
  titleClass: 'text-sm font-semibold text-zinc-800',
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: BLUE },
};

export function cleanNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-5' },
      el(
        'div',
        { className: 'flex items-center gap-4' },
        photoOf(ctx, 64, { border: `2px solid ${BLUE}` }),
        el('div', { className: 'min-w-0' }, el('h1', { className: 'text-2xl font-bold text-zinc-900' }, nameOf(ctx)), jobTitle && el('p', { className: 'text-base', style: { color: TEAL } }, jobTitle)),
      ),
      factLine(plainFacts(resume.personalInfo, { prefixes: true }), '·', 'mt-2 text-xs text-zinc-600'),
      el('div', { className: 'mt-3 h-[3px] w-full rounded-full', style: { background: `linear-gradient(90deg, ${BLUE}, ${TEAL})` } }),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 text-sm font-bold uppercase tracking-wider', style: { color: BLUE } }, section.title)),
  ]);
}

export const cleanTemplate = defineTemplateModule('clean', 'Clean', cleanNode);
