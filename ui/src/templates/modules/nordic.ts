// The nordic template: an airy centred header in light type over a thin rule, slate greys, and
// extra-small widely spaced uppercase headings.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const SLATE = '#64748b';
const MIST = '#94a3b8';

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ' | ', location: 'none' },
  tech: { kind: 'line', className: 'mt-1 text-xs text-slate-500' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameClass: 'font-medium text-slate-700' },
  certifications: { kind: 'list', options: { nameClass: 'font-medium text-slate-700', issuerClass: 'text-slate-500', dateClass: 'shrink-0 text-xs text-slate-400' } },
  languages: { layout: 'stack', joiner: ' — ' },
  titleClass: 'text-sm font-medium text-slate-800',
  subClass: 'text-sm text-slate-500',
  dateClass: 'shrink-0 text-xs text-slate-400',
  textClass: 'text-sm text-slate-600',
  linkStyle: { color: SLATE },
};

export function nordicNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-6 pb-5 text-center', style: { borderBottom: `1px solid ${MIST}` } },
      photoOf(ctx, 64, { border: `2px solid ${MIST}` }, 'mb-3 flex justify-center'),
      el('h1', { className: 'text-3xl font-light tracking-wide', style: { color: '#334155' } }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-sm font-light uppercase tracking-[0.2em]', style: { color: SLATE } }, jobTitle),
      contactRowsNode(resume.personalInfo, { align: 'center', iconColor: MIST, iconSize: 12, className: 'mt-3' }),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 text-[10px] font-medium uppercase tracking-[0.2em]', style: { color: SLATE } }, section.title)),
  ]);
}

export const nordicTemplate = defineTemplateModule('nordic', 'Nordic', nordicNode);
