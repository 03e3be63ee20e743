// The legal template: a centred serif header between double rules, plain facts with LinkedIn
// and GitHub named, and uppercase headings over a double thin rule, in deep green.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, factLine, GEORGIA, hyphenDates, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const DEEP = '#1a472a';
const GREEN = '#15803d';

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ', ', location: 'paren' },
  tech: { kind: 'line', label: 'Technologies' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: DEEP } },
  certifications: { kind: 'list', options: { dateClass: 'shrink-0 text-xs italic text-zinc-500' } },
  languages: { layout: 'stack', joiner: ' — ' },
  titleClass: 'text-sm font-bold',
  titleStyle: { color: DEEP },
  subClass: 'text-sm text-zinc-600',
  dateClass: 'shrink-0 text-xs italic text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: GREEN },
};

export function legalNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(GEORGIA, [
    el(
      'div',
      { className: 'mb-5 py-4 text-center', style: { borderTop: `3px double ${DEEP}`, borderBottom: `3px double ${DEEP}` } },
      photoOf(ctx, 64, { border: `2px solid ${DEEP}` }, 'mb-2 flex justify-center'),
      el('h1', { className: 'text-3xl font-bold tracking-wide', style: { color: DEEP } }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-base italic', style: { color: GREEN } }, jobTitle),
      factLine(plainFacts(resume.personalInfo, { prefixes: true }), '·', 'mt-2 justify-center text-xs text-zinc-600'),
    ),
    ...sectionBlocks(ctx, (section) =>
      el('div', { className: 'mb-2 pb-1', style: { borderBottom: `3px double ${GREEN}` } }, el('h2', { className: 'text-sm font-bold uppercase tracking-wider', style: { color: DEEP } }, section.title)),
    ),
  ]);
}

export const legalTemplate = defineTemplateModule('legal', 'Legal', legalNode);
