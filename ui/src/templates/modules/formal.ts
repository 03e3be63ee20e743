// The formal template: a centred serif header with the photo in a deep green frame over a 2px
// green rule, and uppercase headings over a grey rule.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, GEORGIA, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const GREEN = '#004d40';

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ', ', location: 'paren' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: GREEN } },
  certifications: { kind: 'list', options: { nameClass: 'font-semibold', nameStyle: { color: GREEN } } },
  languages: { layout: 'stack', joiner: ': ' },
  titleClass: 'text-sm font-bold text-zinc-900',
  subClass: 'text-sm text-zinc-600',
  dateClass: 'shrink-0 text-xs text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: GREEN },
};

export function formalNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(GEORGIA, [
    el(
      'div',
      { className: 'mb-6 pb-4 text-center', style: { borderBottom: `2px solid ${GREEN}` } },
      photoOf(ctx, 64, { border: `2px solid ${GREEN}` }, 'mb-2 flex justify-center'),
      el('h1', { className: 'text-3xl font-bold', style: { color: GREEN } }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-base text-zinc-600' }, jobTitle),
      contactRowsNode(resume.personalInfo, { align: 'center', iconColor: GREEN, iconSize: 12, className: 'mt-2' }),
    ),
    ...sectionBlocks(ctx, (section) => el('div', { className: 'mb-2 pb-1', style: { borderBottom: '1px solid #d4d4d8' } }, el('h2', { className: 'text-sm font-bold uppercase tracking-wider', style: { color: GREEN } }, section.title))),
  ]);
}

export const formalTemplate = defineTemplateModule('formal', 'Formal', formalNode);
