// The Euro CV template: the name at the left and the photo at the right over a 4px blue bar,
// then every section as a row: its title in a right-aligned column, its content behind a light
// blue rule. Personal details are a labelled list in the same two columns.
import { columnFactNode } from '../bodyParts';
import { el, type MarkupNode } from '../markup';
import { visibleSections } from '../normalize';
import type { RenderResume } from '../types';
import { longestWordLength, textOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, euroLabels, INTER, jobTitleOf, labelledFacts, nameOf, pageRoot, photoOf, sectionBody, type DrawContext, type Look } from './memberParts';

const BLUE = '#1e40af';
const PALE = '#dbeafe';

const look: Look = {
  dates: enDashDates,
  company: { kind: 'inline', joiner: ' — ', location: 'none' },
  tech: { kind: 'line' },
  skills: { kind: 'joined', joiner: ', ', nameSuffix: ':' },
  certifications: { kind: 'list' },
  languages: { layout: 'stack', joiner: ': ' },
  titleClass: 'text-sm font-semibold text-zinc-900',
  subClass: 'text-sm text-zinc-600',
  dateClass: 'shrink-0 text-xs text-zinc-500',
  textClass: 'text-sm text-zinc-700',
  linkStyle: { color: BLUE },
  listClass: 'space-y-2',
};

function row(label: MarkupNode, content: MarkupNode, attrs?: Record<string, string>): MarkupNode {
  return el(
    'div',
    { className: 'flex gap-4', attrs },
    el('div', { className: 'w-[7rem] shrink-0 text-right' }, label),
    el('div', { className: 'min-w-0 flex-1 pl-4', style: { borderLeft: `2px solid ${PALE}` } }, content),
  );
}

// The photo is 88px wide in the preview and 96px printed; a box of the printed size keeps the
// header the same height in both, so lines fall in the same places.
function photoBox(ctx: DrawContext, resume: RenderResume, form: RenderForm): MarkupNode {
  if (!textOf(resume.personalInfo.avatar)) return null;
  const oneInch = (resume.themeConfig.avatarStyle ?? 'oneInch') === 'oneInch';
  return el(
    'div',
    { className: 'flex shrink-0 items-start justify-end', style: { width: '96px', height: oneInch ? '134px' : '96px' } },
    photoOf(ctx, form === 'print' ? 96 : 88, { border: `2px solid ${BLUE}` }),
  );
}

export function euroNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  const facts = labelledFacts(resume.personalInfo, euroLabels);
  // The label column is 7rem: a long title loses its tracking and breaks inside the column.
  const heading = (text: string) =>
    el('h2', { className: 'text-xs font-bold uppercase tracking-wider', style: { color: BLUE, overflowWrap: 'anywhere', letterSpacing: longestWordLength(text) > 8 ? '0' : undefined } }, text);
  return pageRoot(INTER, [
    el(
      'div',
      { className: 'mb-4 flex items-start justify-between gap-6 pb-4', style: { borderBottom: `4px solid ${BLUE}` } },
      el('div', { className: 'min-w-0' }, el('h1', { className: 'text-3xl font-bold', style: { color: BLUE } }, nameOf(ctx)), jobTitle && el('p', { className: 'mt-1 text-base text-zinc-600' }, jobTitle)),
      photoBox(ctx, resume, form),
    ),
    facts.length > 0 &&
      el(
        'div',
        { className: 'mb-4 space-y-0.5' },
        ...facts.map((fact) => row(el('span', { className: 'text-xs text-zinc-500' }, fact.label), fact.breakAll ? columnFactNode(fact.value, 'text-sm text-zinc-800') : el('span', { className: 'text-sm text-zinc-800' }, fact.value))),
      ),
    ...visibleSections(resume.sections).map((section) => row(heading(section.title), sectionBody(ctx, section), { 'data-section': section.id })),
  ]);
}

export const euroTemplate = defineTemplateModule('euro', 'Euro CV', euroNode);
