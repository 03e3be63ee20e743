// The creative template: a violet-to-orange banner with soft circles, the photo in a
// translucent white frame, extra-bold headings after a gradient bar, and each entry in a
// bordered box with a gradient edge and a date pill. It runs to the paper's edge.
import { contactRowsNode } from '../contacts';
import { el, type MarkupNode } from '../markup';
import type { RenderResume } from '../types';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, enDashDates, INTER, jobTitleOf, nameOf, photoOf, pageRoot, sectionBlocks, type Look } from './memberParts';

const VIOLET = '#7c3aed';
const ORANGE = '#f97316';
const GRADIENT = `linear-gradient(135deg, ${VIOLET}, ${ORANGE})`;

const look: Look = {
  dates: enDashDates,
  company: { kind: 'line', location: 'comma' },
  tech: { kind: 'chips', chipClass: 'rounded-full px-2 text-[10px] text-white', chipStyle: { background: GRADIENT } },
  skills: { kind: 'chips', named: true, chipClass: 'rounded-full px-2 text-[10px] text-white', chipStyle: { background: GRADIENT }, nameStyle: { color: VIOLET } },
  certifications: { kind: 'stacked' },
  languages: { layout: 'row', joiner: ' · ', marker: '●', markerStyle: { color: ORANGE, fontSize: '8px' } },
  titleClass: 'text-sm font-bold text-zinc-900',
  subClass: 'text-sm',
  subStyle: { color: VIOLET },
  dateClass: 'shrink-0 rounded-full px-2 py-0.5 text-[10px] font-medium text-white',
  dateStyle: { background: GRADIENT },
  textClass: 'text-sm text-zinc-600',
  linkStyle: { color: VIOLET },
  listClass: 'space-y-2',
  entry: (children) =>
    el('div', { className: 'item relative overflow-hidden rounded-[8px] border border-zinc-200 py-1 pl-4 pr-3' }, el('div', { className: 'absolute left-0 top-0 h-full w-1', style: { background: GRADIENT } }), ...children),
};

export function creativeNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  return pageRoot(
    INTER,
    [
      el(
        'div',
        { className: 'relative overflow-hidden px-8 py-4', style: { background: GRADIENT } },
        el('div', { className: 'absolute -right-10 -top-12 h-40 w-40 rounded-full', style: { background: 'rgba(255,255,255,0.12)' } }),
        el('div', { className: 'absolute -bottom-16 right-32 h-32 w-32 rounded-full', style: { background: 'rgba(255,255,255,0.08)' } }),
        el(
          'div',
          { className: 'relative flex items-center gap-6' },
          photoOf(ctx, 96, { border: '3px solid rgba(255,255,255,0.5)' }),
          el(
            'div',
            { className: 'min-w-0' },
            el('h1', { className: 'text-3xl font-extrabold tracking-tight', style: { color: '#ffffff' } }, nameOf(ctx)),
            jobTitle && el('p', { className: 'mt-1 text-lg font-medium', style: { color: 'rgba(255,255,255,0.9)' } }, jobTitle),
            contactRowsNode(resume.personalInfo, { align: 'left', iconColor: '#ffffff', iconSize: 12, className: 'mt-3', style: { color: '#ffffff' } }),
          ),
        ),
      ),
      el(
        'div',
        { className: 'px-8 pb-5 pt-3' },
        ...sectionBlocks(ctx, (section) =>
          el(
            'div',
            { className: 'mb-1.5 flex items-center gap-2' },
            el('span', { className: 'inline-block h-5 w-1.5 rounded-full', style: { background: GRADIENT } }),
            el('h2', { className: 'text-base font-extrabold', style: { color: VIOLET } }, section.title),
          ),
        ),
      ),
    ],
    { className: 'overflow-hidden' },
  );
}

export const creativeTemplate = defineTemplateModule('creative', 'Creative', creativeNode);
