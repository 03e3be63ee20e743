// The minimal template: one quiet column, a small name beside a small photo, icon contact rows
// and extra-small grey headings set with the widest letter spacing.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, hyphenDates, INTER, jobTitleOf, nameOf, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';

const look: Look = {
  dates: hyphenDates,
  dateAbove: true,
  company: { kind: 'inline', joiner: ' / ', location: 'none' },
  tech: { kind: 'joined', joiner: ' / ', className: 'mt-1 text-xs text-zinc-400' },
  skills: { kind: 'joined', joiner: ' · ', nameSuffix: '', nameClass: 'font-medium text-zinc-700' },
  certifications: { kind: 'list' },
  languages: { layout: 'row', joiner: ' — ' },
  titleClass: 'text-sm font-medium text-zinc-800',
  subClass: 'text-sm text-zinc-500',
  dateClass: 'text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
};

export function minimalNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-8' },
      el(
        'div',
        { className: 'flex items-center gap-3' },
        photoOf(ctx, 48),
        el('div', null, el('h1', { className: 'text-xl font-medium tracking-tight text-zinc-900' }, nameOf(ctx)), jobTitle && el('p', { className: 'text-sm text-zinc-500' }, jobTitle)),
      ),
      contactRowsNode(resume.personalInfo, { variant: 'profile', align: 'left', iconSize: 11, iconColor: '#a1a1aa', className: 'mt-3' }),
    ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-3 text-[10px] font-medium uppercase tracking-[0.3em] text-zinc-400' }, section.title)),
  ]);
}

export const minimalTemplate = defineTemplateModule('minimal', 'Minimal', minimalNode);
