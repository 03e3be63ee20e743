// The professional template: a centred serif header over a navy-to-clear gradient rule, the
// photo in a navy frame, uppercase letter-spaced headings with a rule running to their right.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, GEORGIA, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const NAVY = '#1e3a5f';

const look: Look = {
  dates: { separator: ' – ', bareStart: 'drop', openEducation: true, openProjects: true },
  company: { kind: 'inline', joiner: ' — ', location: 'paren' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ' · ', nameSuffix: '', nameStyle: { color: NAVY } },
  certifications: { kind: 'list', options: { dateClass: 'shrink-0 text-xs italic text-zinc-500' } },
  languages: { layout: 'row', joiner: ' — ' },
  titleClass: 'text-sm font-bold',
  titleStyle: { color: NAVY },
  subClass: 'text-sm text-zinc-600',
  dateClass: 'shrink-0 text-xs italic text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: NAVY },
};

export function professionalNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(GEORGIA, [
    el(
      'div',
      { className: 'mb-6 text-center' },
      photoOf(ctx, 72, { border: `2px solid ${NAVY}` }, 'mb-3 flex justify-center'),
      el('h1', { className: 'text-3xl font-bold tracking-wide', style: { color: NAVY } }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-base text-zinc-600' }, jobTitle),
      contactRowsNode(resume.personalInfo, { variant: 'profile', align: 'center', iconSize: 12, iconColor: NAVY, className: 'mt-3' }),
      el('div', { className: 'mt-4 h-0.5 w-full', style: { background: `linear-gradient(90deg, transparent, ${NAVY}, transparent)` } }),
    ),
    ...sectionBlocks(ctx, (section) =>
      el(
        'div',
        { className: 'mb-3 flex items-center gap-3' },
        el('h2', { className: 'shrink-0 text-sm font-bold uppercase tracking-[0.15em]', style: { color: NAVY } }, section.title),
        el('div', { className: 'h-px flex-1', style: { background: NAVY, opacity: '0.4' } }),
      ),
    ),
  ]);
}

export const professionalTemplate = defineTemplateModule('professional', 'Professional', professionalNode);
