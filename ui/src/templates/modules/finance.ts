// The finance template: a dark slate banner closed by a gold rule, the photo in a gold frame,
// serif type, and headings over a double rule. It runs to the paper's edge.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, GEORGIA, hyphenDates, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const SLATE = '#1e293b';
const GOLD = '#c4a747';

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ', ', location: 'none' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: SLATE } },
  certifications: { kind: 'list' },
  languages: { layout: 'stack', joiner: ' — ' },
  titleClass: 'text-sm font-bold',
  titleStyle: { color: SLATE },
  subClass: 'text-sm text-zinc-600',
  dateClass: 'shrink-0 text-xs text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: '#8a7325' },
};

export function financeNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(
    GEORGIA,
    [
      el(
        'div',
        { className: 'px-8 py-6', style: { background: SLATE, borderBottom: `3px solid ${GOLD}` } },
        el(
          'div',
          { className: 'flex items-center gap-6' },
          photoOf(ctx, 80, { border: `2px solid ${GOLD}` }),
          el(
            'div',
            { className: 'min-w-0' },
            el('h1', { className: 'text-3xl font-bold tracking-wide', style: { color: '#ffffff' } }, nameOf(ctx)),
            jobTitle && el('p', { className: 'mt-1 text-base', style: { color: GOLD } }, jobTitle),
            contactRowsNode(resume.personalInfo, { align: 'left', iconColor: '#94a3b8', iconSize: 12, className: 'mt-3', style: { color: '#cbd5e1' } }),
          ),
        ),
      ),
      el(
        'div',
        { className: 'px-8 pb-5 pt-4' },
        ...sectionBlocks(ctx, (section) =>
          el('div', { className: 'mb-2 pb-1', style: { borderBottom: `3px double ${SLATE}` } }, el('h2', { className: 'text-base font-bold uppercase tracking-wider', style: { color: SLATE } }, section.title)),
        ),
      ),
    ],
    { className: 'overflow-hidden' },
  );
}

export const financeTemplate = defineTemplateModule('finance', 'Finance', financeNode);
