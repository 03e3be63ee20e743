// The consultant template: a blue accent bar along the top, the name beside the photo (centred
// without one), headings behind a 3px blue left border, and blue list markers and dates.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { textOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const INK = '#374151';
const BLUE = '#2563eb';

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ' | ', location: 'comma' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ' · ', nameSuffix: '', nameStyle: { color: INK } },
  certifications: { kind: 'list', options: { dateClass: 'shrink-0 text-xs', dateStyle: { color: BLUE } } },
  languages: { layout: 'stack', joiner: ' — ' },
  titleClass: 'text-sm font-semibold',
  titleStyle: { color: INK },
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: BLUE },
};

export function consultantNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  const withPhoto = Boolean(textOf(resume.personalInfo.avatar));
  const identity = el(
    'div',
    { className: withPhoto ? 'min-w-0' : 'text-center' },
    el('h1', { className: 'text-2xl font-bold', style: { color: INK } }, nameOf(ctx)),
    jobTitle && el('p', { className: 'mt-0.5 text-base', style: { color: BLUE } }, jobTitle),
    contactRowsNode(resume.personalInfo, { variant: 'profile', align: withPhoto ? 'left' : 'center', iconColor: BLUE, iconSize: 12, className: 'mt-2' }),
  );
  return pageRoot(INTER, [
    el('div', { className: 'mb-4 h-1.5 w-full rounded-full', style: { background: BLUE } }),
    el('div', { className: 'mb-5' }, withPhoto ? el('div', { className: 'flex items-center gap-4' }, photoOf(ctx, 64, { border: `2px solid ${BLUE}` }), identity) : identity),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 pl-2 text-base font-bold', style: { color: INK, borderLeft: `3px solid ${BLUE}` } }, section.title), {
      className: 'marker:text-[#2563eb]',
    }),
  ]);
}

export const consultantTemplate = defineTemplateModule('consultant', 'Consultant', consultantNode);
