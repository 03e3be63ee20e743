// The ATS template: plain black on white in Arial for machine readers, the name left of the
// photo (centred without one), a black rule under the header and bold uppercase headings. Rules
// the theme must not recolour are drawn as inline borders.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { textOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';
import { GROTESQUE_STACK } from '../theme/fontStacks';

const FONT = GROTESQUE_STACK;

const look: Look = {
  dates: hyphenDates,
  company: { kind: 'inline', joiner: ', ', location: 'comma' },
  tech: { kind: 'line', label: 'Technologies', className: 'mt-1 text-sm text-zinc-700' },
  skills: { kind: 'joined', joiner: ' · ', nameSuffix: '', nameClass: 'font-bold text-black' },
  certifications: { kind: 'list', options: { nameClass: 'font-bold text-black', issuerClass: 'text-zinc-700', dateClass: 'shrink-0 text-sm text-zinc-700' } },
  languages: { layout: 'line', joiner: '', lineJoiner: ', ' },
  titleClass: 'text-sm font-bold text-black',
  subClass: 'text-sm text-zinc-800',
  dateClass: 'shrink-0 text-sm text-zinc-700',
  textClass: 'text-sm text-zinc-800',
  linkStyle: { color: '#000000' },
};

export function atsNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  const withPhoto = Boolean(textOf(resume.personalInfo.avatar));
  const identity = el(
    'div',
    { className: withPhoto ? 'min-w-0 flex-1' : 'text-center' },
    el('h1', { className: 'text-2xl font-bold text-black' }, nameOf(ctx)),
    jobTitle && el('p', { className: 'mt-0.5 text-base text-zinc-800' }, jobTitle),
    contactRowsNode(resume.personalInfo, { align: withPhoto ? 'left' : 'center', iconColor: '#000000', iconSize: 12, className: 'mt-2', style: { color: '#27272a' } }),
  );
  return pageRoot(FONT, [
    el('div', { className: 'mb-5 pb-4', style: { borderBottom: '2px solid #000000' } }, withPhoto ? el('div', { className: 'flex items-start gap-4' }, identity, photoOf(ctx, 64)) : identity),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 border-b border-black pb-0.5 text-sm font-bold uppercase text-black' }, section.title)),
  ]);
}

export const atsTemplate = defineTemplateModule('ats', 'ATS', atsNode);
