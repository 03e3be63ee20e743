// The timeline template: a centred header, and entries strung along a thin grey line, each
// marked by a white dot ringed in blue, with dates and technologies in pale blue pills.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const SLATE = '#475569';
const BLUE = '#3b82f6';
const PILL = '#eff6ff';

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' | ', location: 'none' },
  tech: { kind: 'chips', chipClass: 'rounded-full px-2 py-0.5 text-[10px]', chipStyle: { background: PILL, color: '#1d4ed8' } },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: SLATE } },
  certifications: { kind: 'list' },
  languages: { layout: 'row', joiner: ' — ' },
  titleClass: 'text-sm font-semibold text-zinc-800',
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 rounded-full px-2 py-0.5 text-[10px]',
  dateStyle: { background: PILL, color: '#1d4ed8' },
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: BLUE },
  listClass: 'ml-1.5 space-y-2 border-l-2 border-[#e2e8f0] pl-5',
  entry: (children) =>
    el(
      'div',
      { className: 'item relative' },
      el('span', { className: 'absolute -left-[27px] top-1 h-3 w-3 rounded-full bg-white', style: { border: `2px solid ${BLUE}` } }),
      ...children,
    ),
};

export function timelineNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-5 text-center' },
      photoOf(ctx, 72, { border: `2px solid ${BLUE}` }, 'mb-2 flex justify-center'),
      el('h1', { className: 'text-2xl font-bold', style: { color: SLATE } }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-0.5 text-base', style: { color: BLUE } }, jobTitle),
      contactRowsNode(resume.personalInfo, { align: 'center', iconColor: BLUE, iconSize: 12, className: 'mt-2' }),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 text-sm font-bold uppercase tracking-wider', style: { color: SLATE } }, section.title)),
  ]);
}

export const timelineTemplate = defineTemplateModule('timeline', 'Timeline', timelineNode);
