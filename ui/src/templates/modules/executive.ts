// The executive template: a dark charcoal banner with the photo in a green frame, headings over
// a 2px green underline, company after a bar. It runs to the paper's edge.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const CHARCOAL = '#2d3436';
const GREEN = '#00b894';
const CHIP = 'rounded-[4px] bg-zinc-100 px-1.5 py-0.5 text-[10px] text-zinc-600';

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' | ', location: 'none' },
  tech: { kind: 'line' },
  skills: { kind: 'chips', named: true, singleUnnamed: true, chipClass: CHIP, nameStyle: { color: CHARCOAL } },
  certifications: { kind: 'list' },
  languages: { layout: 'stack', joiner: ' — ' },
  titleClass: 'text-sm font-semibold',
  titleStyle: { color: CHARCOAL },
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: GREEN },
};

export function executiveNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(
    INTER,
    [
      el(
        'div',
        { className: 'px-8 py-6', style: { background: CHARCOAL } },
        el(
          'div',
          { className: 'flex items-center gap-6' },
          photoOf(ctx, 80, { border: `2px solid ${GREEN}` }),
          el(
            'div',
            { className: 'min-w-0' },
            el('h1', { className: 'text-3xl font-bold tracking-tight', style: { color: '#ffffff' } }, nameOf(ctx)),
            jobTitle && el('p', { className: 'mt-1 text-base font-medium uppercase tracking-wider', style: { color: GREEN } }, jobTitle),
            contactRowsNode(resume.personalInfo, { align: 'left', iconColor: '#b2bec3', iconSize: 12, className: 'mt-3', style: { color: '#dfe6e9' } }),
          ),
        ),
      ),
      el(
        'div',
        { className: 'px-8 pb-5 pt-4' },
        ...sectionBlocks(ctx, (section) => el('div', { className: 'mb-2 pb-1', style: { borderBottom: `2px solid ${GREEN}` } }, el('h2', { className: 'text-base font-bold uppercase tracking-wider', style: { color: CHARCOAL } }, section.title))),
      ),
    ],
    { className: 'overflow-hidden' },
  );
}

export const executiveTemplate = defineTemplateModule('executive', 'Executive', executiveNode);
