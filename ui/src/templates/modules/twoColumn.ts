// The two-column template: a dark side column (photo, name, a labelled contact list and the
// side sections) beside a white main column with underlined uppercase headings. When printed,
// a dark band under the side column runs down every page. The sidebar template is the same
// design in blue, with custom links listed before the e-mail address. Both columns pad their
// top and bottom by 5mm, as the printed pages do, so the preview shows where lines fall.
import { chipsNode, columnFactNode, richTextNode } from '../bodyParts';
import { el, type MarkupNode } from '../markup';
import { placesInSidebar, visibleSections } from '../normalize';
import type { Content, RenderResume, RenderSection } from '../types';
import { recordsOf, textOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import {
  contextFor, enDashDates, INTER, jobTitleOf, labelledFacts, nameOf, photoOf, sectionBlocks, sectionBody, sideColumnLabels, type DrawContext, type Look,
} from './memberParts';

const sideSet: ReadonlySet<string> = new Set(['skills', 'languages', 'certifications', 'custom']);

export interface SideColumnPalette {
  sideBackground: string;
  headingColor: string;
  headingBorderColor: string;
  linksBeforeEmail: boolean;
}

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' | ', location: 'none' },
  tech: { kind: 'chips', chipClass: 'rounded-[4px] bg-zinc-100 px-1.5 py-0.5 text-[10px] text-zinc-500' },
  skills: { kind: 'chips', chipClass: 'rounded-[4px] bg-white/10 px-1.5 py-0.5 text-[10px] text-zinc-300', named: true },
  certifications: { kind: 'list' },
  languages: { layout: 'stack', joiner: '' },
  hideProjectLinks: true,
  titleClass: 'text-sm font-semibold text-zinc-800',
  subClass: 'text-sm text-zinc-500',
  dateClass: 'shrink-0 text-xs text-zinc-400',
  textClass: 'text-sm text-zinc-600',
};

function sideBody(section: RenderSection): MarkupNode {
  const content = section.content;
  const items = recordsOf(content.items);
  switch (section.type) {
    case 'skills':
      return el(
        'div',
        { className: 'space-y-2' },
        ...recordsOf(content.categories).map((category) =>
          el('div', null, el('div', { className: 'text-xs font-bold text-zinc-200' }, textOf(category.name)), chipsNode(category.skills, 'rounded-[4px] bg-white/10 px-1.5 py-0.5 text-[10px] text-zinc-300')),
        ),
      );
    case 'languages':
      return el(
        'div',
        { className: 'space-y-1' },
        ...items.map((item) =>
          el('div', { className: 'flex items-center justify-between text-xs' }, el('span', { className: 'text-zinc-200' }, textOf(item.language)), el('span', { className: 'text-zinc-400' }, textOf(item.proficiency))),
        ),
      );
    case 'certifications':
      return el('div', { className: 'space-y-1.5' }, ...items.map(certificationItem));
    case 'custom':
      return el(
        'div',
        { className: 'space-y-1.5' },
        ...items.map((item) =>
          el(
            'div',
            null,
            el('div', { className: 'text-xs font-semibold text-zinc-200' }, textOf(item.title)),
            textOf(item.subtitle) && el('div', { className: 'text-[10px] text-zinc-400' }, textOf(item.subtitle)),
            richTextNode('div', textOf(item.description), 'text-[10px] text-zinc-400'),
          ),
        ),
      );
    default:
      return el(
        'div',
        { className: 'space-y-1.5' },
        ...items.map((item) =>
          el(
            'div',
            null,
            el('div', { className: 'text-xs font-medium text-zinc-200' }, textOf(item.name) || textOf(item.title) || textOf(item.language)),
            richTextNode('div', textOf(item.description), 'text-[10px] text-zinc-400'),
          ),
        ),
      );
  }
}

function certificationItem(item: Content): MarkupNode {
  const issuer = textOf(item.issuer);
  const date = textOf(item.date);
  return el(
    'div',
    null,
    el('div', { className: 'text-xs font-semibold text-zinc-200' }, textOf(item.name)),
    (issuer || date) && el('div', { className: 'text-[10px] text-zinc-400' }, issuer, date && ` (${date})`),
  );
}

function mainOther(section: RenderSection): MarkupNode {
  return el(
    'div',
    { className: 'space-y-3' },
    ...recordsOf(section.content.items).map((item) =>
      el(
        'div',
        { className: 'item' },
        el('div', { className: 'text-sm font-medium text-zinc-700' }, textOf(item.name) || textOf(item.title) || textOf(item.language)),
        richTextNode('div', textOf(item.description), 'text-sm text-zinc-600'),
      ),
    ),
  );
}

const mainTypes: ReadonlySet<string> = new Set(['summary', 'work_experience', 'education', 'projects', 'qr_codes']);

function mainBody(ctx: DrawContext, section: RenderSection): MarkupNode {
  return mainTypes.has(section.type) ? sectionBody(ctx, section) : mainOther(section);
}

function sideColumn(ctx: DrawContext, palette: SideColumnPalette, sections: RenderSection[]): MarkupNode {
  const jobTitle = jobTitleOf(ctx);
  const facts = labelledFacts(ctx.resume.personalInfo, sideColumnLabels, palette.linksBeforeEmail);
  return el(
    'div',
    { className: 'w-[35%] shrink-0 px-6 py-[5mm] text-white', style: { background: palette.sideBackground } },
    el(
      'div',
      { className: 'mb-6 text-center' },
      photoOf(ctx, 80, {}, 'mx-auto mb-3 w-fit overflow-hidden'),
      el('h1', { className: 'text-xl font-bold tracking-tight text-white' }, nameOf(ctx)),
      jobTitle && el('p', { className: 'mt-1 text-sm font-light text-zinc-300' }, jobTitle),
    ),
    facts.length > 0 &&
      el(
        'div',
        { className: 'mb-6 space-y-1.5 text-xs' },
        ...facts.map((fact) =>
          el('div', { className: 'flex items-start gap-2 text-zinc-300' }, el('span', { className: 'shrink-0 text-zinc-400' }, fact.label), fact.breakAll ? columnFactNode(fact.value) : el('span', null, fact.value)),
        ),
      ),
    ...sectionBlocks(ctx, (section) => el('h2', { className: 'mb-2 border-b border-white/20 pb-1 text-xs font-bold uppercase tracking-wider text-white' }, section.title), {
      sections,
      className: 'mb-5',
      body: sideBody,
    }),
  );
}

export function sideColumnNode(palette: SideColumnPalette): (resume: RenderResume, form: RenderForm) => MarkupNode {
  return (resume, form) => {
    const ctx = contextFor(resume, form, look);
    const sections = visibleSections(resume.sections);
    const side = sections.filter((section) => placesInSidebar(section, sideSet));
    const main = sections.filter((section) => !placesInSidebar(section, sideSet));
    return el(
      'div',
      { className: 'mx-auto flex max-w-[210mm] overflow-hidden bg-white shadow-lg', style: { fontFamily: INTER, minHeight: '297mm' } },
      sideColumn(ctx, palette, side),
      el(
        'div',
        { className: 'flex-1 px-6 py-[5mm]' },
        ...sectionBlocks(
          ctx,
          (section) => el('h2', { className: 'mb-2 border-b-2 pb-1 text-sm font-bold uppercase tracking-wider', style: { color: palette.headingColor, borderColor: palette.headingBorderColor } }, section.title),
          { sections: main, className: 'mb-5', body: (section) => mainBody(ctx, section) },
        ),
      ),
    );
  };
}

export const twoColumnTemplate = defineTemplateModule(
  'two-column',
  'Two-Column',
  sideColumnNode({ sideBackground: 'linear-gradient(180deg,#1a1a2e 0%,#16213e 100%)', headingColor: '#1a1a2e', headingBorderColor: '#1a1a2e', linksBeforeEmail: false }),
);
