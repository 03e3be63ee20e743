// The medical template: a calm teal palette, a 2px teal rule under the header, the photo in a
// teal frame and headings as teal pills with white text.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const DEEP = '#115e59';
const TEAL = '#0d9488';

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ' | ', location: 'none' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':', nameStyle: { color: DEEP } },
  certifications: { kind: 'list', options: { dateClass: 'shrink-0 text-xs', dateStyle: { color: TEAL } } },
  languages: { layout: 'stack', joiner: ' — ' },
  bulletDescriptions: true,
  titleClass: 'text-sm font-semibold',
  titleStyle: { color: DEEP },
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: TEAL },
};

export function medicalNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-5 flex items-center gap-5 pb-4', style: { borderBottom: `2px solid ${TEAL}` } },
      photoOf(ctx, 72, { border: `3px solid ${TEAL}` }),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-2xl font-bold', style: { color: DEEP } }, nameOf(ctx)),
        jobTitle && el('p', { className: 'mt-0.5 text-base', style: { color: TEAL } }, jobTitle),
        contactRowsNode(resume.personalInfo, { align: 'left', iconColor: TEAL, iconSize: 12, className: 'mt-2' }),
      ),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 inline-block rounded-full px-3 py-0.5 text-sm font-semibold', style: { color: '#ffffff', background: TEAL } }, section.title)),
  ]);
}

export const medicalTemplate = defineTemplateModule('medical', 'Medical', medicalNode);
