// The compact template: a header strip (small photo, name, facts joined by vertical bars) over
// two columns, a light grey side column holding skills, languages, certifications and custom
// sections and a main column with the rest, under tiny uppercase headings. It fits much on a
// page and runs to the paper's edge.
import { richTextNode } from '../bodyParts';
import { el, type MarkupNode } from '../markup';
import { placesInSidebar, visibleSections } from '../normalize';
import type { RenderResume, RenderSection } from '../types';
import { recordsOf, textOf, textsOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, factLine, INTER, nameOf, pageRoot, photoOf, plainFacts, sectionBlocks, type Look } from './memberParts';

const sideSet: ReadonlySet<string> = new Set(['skills', 'languages', 'certifications', 'custom']);

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' | ', location: 'comma' },
  tech: { kind: 'line', className: 'text-xs text-zinc-500' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: '' },
  certifications: { kind: 'list' },
  languages: { layout: 'row', joiner: ' ' },
  titleClass: 'text-xs font-semibold text-zinc-800',
  subClass: 'text-xs text-zinc-500',
  dateClass: 'shrink-0 text-[10px] text-zinc-400',
  textClass: 'text-xs text-zinc-600',
  listClass: 'space-y-2',
};

function sideBody(section: RenderSection): MarkupNode {
  const items = recordsOf(section.content.items);
  switch (section.type) {
    case 'skills':
      return el(
        'div',
        { className: 'space-y-1.5' },
        ...recordsOf(section.content.categories).map((category) =>
          el('div', null, el('div', { className: 'text-xs font-semibold text-zinc-700' }, textOf(category.name)), el('div', { className: 'text-xs text-zinc-600' }, textsOf(category.skills).join(', '))),
        ),
      );
    case 'languages':
      return el(
        'div',
        { className: 'space-y-0.5' },
        ...items.map((item) => el('div', { className: 'flex justify-between gap-2 text-xs' }, el('span', { className: 'text-zinc-700' }, textOf(item.language)), el('span', { className: 'text-zinc-500' }, textOf(item.proficiency)))),
      );
    case 'certifications':
      return el(
        'div',
        { className: 'space-y-1' },
        ...items.map((item) => {
          const issuer = textOf(item.issuer);
          const date = textOf(item.date);
          return el('div', null, el('div', { className: 'text-xs font-semibold text-zinc-700' }, textOf(item.name)), (issuer || date) && el('div', { className: 'text-[10px] text-zinc-500' }, issuer, date && ` (${date})`));
        }),
      );
    default:
      return el(
        'div',
        { className: 'space-y-1' },
        ...items.map((item) =>
          el('div', null, el('div', { className: 'text-xs font-semibold text-zinc-700' }, textOf(item.title) || textOf(item.name)), textOf(item.subtitle) && el('div', { className: 'text-[10px] text-zinc-500' }, textOf(item.subtitle)), richTextNode('div', textOf(item.description), 'text-[10px] text-zinc-500')),
        ),
      );
  }
}

const heading = (section: RenderSection) => el('h2', { className: 'mb-1.5 text-[10px] font-bold uppercase tracking-wider text-zinc-500' }, section.title);

export function compactNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const sections = visibleSections(resume.sections);
  return pageRoot(
    INTER,
    [
      el(
        'div',
        { className: 'flex items-center gap-3 px-6 py-4', style: { borderBottom: '1px solid #e4e4e7' } },
        photoOf(ctx, 48),
        el('div', { className: 'min-w-0' }, el('h1', { className: 'text-xl font-bold text-zinc-900' }, nameOf(ctx)), factLine(plainFacts(resume.personalInfo, { startWithJobTitle: true }), '|', 'mt-0.5 text-xs text-zinc-600')),
      ),
      el(
        'div',
        { className: 'flex flex-1' },
        el('div', { className: 'w-[32%] shrink-0 bg-zinc-50 px-4 py-4' }, ...sectionBlocks(ctx, heading, { sections: sections.filter((s) => placesInSidebar(s, sideSet)), className: 'mb-4', body: sideBody })),
        el('div', { className: 'min-w-0 flex-1 px-5 py-4' }, ...sectionBlocks(ctx, heading, { sections: sections.filter((s) => !placesInSidebar(s, sideSet)), className: 'mb-4' })),
      ),
    ],
    // A full page tall, with the columns filling what the header leaves, so the grey side band
    // reaches the paper's bottom edge however short the content.
    { className: 'flex flex-col overflow-hidden', style: { minHeight: '297mm' } },
  );
}

export const compactTemplate = defineTemplateModule('compact', 'Compact', compactNode);
