// The academic template: a serif curriculum vitae with the name over an italic job title and a
// 2px rule, widely letter-spaced headings over a thin grey line, and bracketed project links.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';
import { BOOK_SERIF_STACK } from '../theme/fontStacks';

const FONT = BOOK_SERIF_STACK;

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ', ', location: 'comma' },
  tech: { kind: 'line', label: 'Technologies', className: 'mt-1 text-sm italic text-zinc-600' },
  skills: { kind: 'joined', joiner: ' · ', nameSuffix: '', nameClass: 'font-bold text-zinc-800' },
  certifications: { kind: 'list' },
  languages: { layout: 'line', joiner: '', lineJoiner: '; ' },
  bracketProjectLinks: true,
  titleClass: 'text-sm font-bold text-zinc-900',
  subClass: 'text-sm text-zinc-700',
  dateClass: 'shrink-0 text-sm text-zinc-600',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: '#3f3f46' },
};

export function academicNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(FONT, [
    el(
      'div',
      { className: 'mb-6 pb-4 text-center', style: { borderBottom: '2px solid #27272a' } },
      photoOf(ctx, 64, {}, 'mb-2 flex justify-center'),
      el('h1', { className: 'text-3xl font-bold text-zinc-900' }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-base italic text-zinc-600' }, jobTitle),
      contactRowsNode(resume.personalInfo, { align: 'center', iconSize: 12, className: 'mt-2' }),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 border-b pb-1 text-sm font-bold uppercase tracking-[0.25em] text-zinc-800', style: { borderColor: '#d4d4d8' } }, section.title)),
  ]);
}

export const academicTemplate = defineTemplateModule('academic', 'Academic', academicNode);
