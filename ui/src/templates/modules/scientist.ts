// The scientist template: a centred serif header between rules, numbered headings ("1.") over
// a rule, and numbered entries ("[1]") for work, projects, publications and certifications.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, factLine, GEORGIA, hyphenDates, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const INK = '#0f172a';
const CYAN = '#0891b2';

const look: Look = {
  dates: hyphenDates,
  numbered: true,
  company: { kind: 'inline', joiner: ', ', location: 'none' },
  tech: { kind: 'line', label: 'Methods/Tools' },
  skills: { kind: 'joined', joiner: '; ', nameSuffix: ':', nameStyle: { color: INK } },
  certifications: { kind: 'lines', issuerJoin: ', ', dateJoin: ', ' },
  languages: { layout: 'stack', joiner: ' — ' },
  bulletDescriptions: true,
  titleClass: 'text-sm font-bold',
  titleStyle: { color: INK },
  subClass: 'text-sm text-zinc-600',
  dateClass: 'shrink-0 text-xs text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: CYAN },
  listClass: 'space-y-2',
};

export function scientistNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(
    GEORGIA,
    [
      el(
        'div',
        { className: 'mb-5 pb-3 text-center', style: { borderBottom: `2px solid ${INK}` } },
        photoOf(ctx, 56, { border: `2px solid ${CYAN}` }, 'mb-2 flex justify-center'),
        el('h1', { className: 'text-3xl font-bold', style: { color: INK } }, nameOf(ctx)),
        jobTitle && el('p', { className: 'mt-1 text-base', style: { color: CYAN } }, jobTitle),
        factLine(plainFacts(resume.personalInfo), '·', 'mt-2 justify-center text-xs text-zinc-600'),
      ),
      ...sectionBlocks(ctx, (section, index) =>
        el(
          'div',
          { className: 'mb-2 flex items-baseline gap-2 pb-0.5', style: { borderBottom: '1px solid #cbd5e1' } },
          el('span', { className: 'text-base font-bold', style: { color: CYAN } }, `${index + 1}.`),
          el('h2', { className: 'text-base font-bold', style: { color: INK } }, section.title),
        ),
      ),
      el('div', { className: 'mt-2', style: { borderTop: `2px solid ${INK}` } }),
    ],
  );
}

export const scientistTemplate = defineTemplateModule('scientist', 'Scientist', scientistNode);
