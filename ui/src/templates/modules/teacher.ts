// The teacher template: a warm orange palette, the photo in an orange frame beside the name
// and the job title as an orange pill, and headings as rust pills with white text.
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, factLine, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const RUST = '#9a3412';
const ORANGE = '#ea580c';
const CHIP = 'rounded-full px-2 py-0.5 text-[10px]';
const CHIP_STYLE = { background: '#fff7ed', color: RUST };

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ' at ', location: 'none' },
  tech: { kind: 'chips', chipClass: CHIP, chipStyle: CHIP_STYLE },
  skills: { kind: 'chips', named: true, chipClass: CHIP, chipStyle: CHIP_STYLE, nameStyle: { color: RUST } },
  certifications: { kind: 'lines', issuerJoin: ' — ', marker: '•', markerStyle: { color: ORANGE } },
  languages: { layout: 'stack', joiner: ' — ' },
  bulletDescriptions: true,
  titleClass: 'text-sm font-semibold text-zinc-800',
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: ORANGE },
  listClass: 'space-y-2',
};

export function teacherNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-5 flex items-center gap-5' },
      photoOf(ctx, 72, { border: `3px solid ${ORANGE}` }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-2xl font-bold', style: { color: RUST } }, nameOf(ctx)),
        jobTitle && el('p', { className: 'mt-1 inline-block rounded-full px-3 py-0.5 text-sm font-medium', style: { color: '#ffffff', background: ORANGE } }, jobTitle),
        factLine(plainFacts(resume.personalInfo), '·', 'mt-2 text-xs text-zinc-600'),
      ),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 inline-block rounded-full px-3 py-0.5 text-sm font-bold', style: { color: '#ffffff', background: RUST } }, section.title)),
  ]);
}

export const teacherTemplate = defineTemplateModule('teacher', 'Teacher', teacherNode);
