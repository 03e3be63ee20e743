// The corporate template: a dark navy banner with the photo in a blue frame, headings over a
// 2px blue underline, company after a bar and the location after a comma. It runs to the
// paper's edge.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const NAVY = '#0f172a';
const BLUE = '#2563eb';

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ' | ', location: 'comma' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: NAVY } },
  certifications: { kind: 'list' },
  languages: { layout: 'stack', joiner: ' — ' },
  titleClass: 'text-sm font-semibold',
  titleStyle: { color: NAVY },
  subClass: 'text-sm text-slate-500',
  dateClass: 'shrink-0 text-xs text-slate-400',
  textClass: 'text-sm text-slate-600',
  linkStyle: { color: BLUE },
};

export function corporateNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(
    INTER,
    [
      el(
        'div',
        { className: 'px-8 py-6', style: { background: NAVY } },
        el(
          'div',
          { className: 'flex items-center gap-6' },
          photoOf(ctx, 80, { border: `2px solid ${BLUE}` }),
          el(
            'div',
            { className: 'min-w-0' },
            el('h1', { className: 'text-3xl font-bold', style: { color: '#ffffff' } }, nameOf(ctx)),
            jobTitle && el('p', { className: 'mt-1 text-base', style: { color: '#93c5fd' } }, jobTitle),
            contactRowsNode(resume.personalInfo, { align: 'left', iconColor: '#94a3b8', iconSize: 12, className: 'mt-3', style: { color: '#94a3b8' } }),
          ),
        ),
      ),
      el(
        'div',
        { className: 'px-8 pb-5 pt-4' },
        ...sectionBlocks(ctx, (section) => el('div', { className: 'mb-2 pb-1', style: { borderBottom: `2px solid ${BLUE}` } }, el('h2', { className: 'text-base font-bold', style: { color: NAVY } }, section.title))),
      ),
    ],
    { className: 'overflow-hidden' },
  );
}

export const corporateTemplate = defineTemplateModule('corporate', 'Corporate', corporateNode);
