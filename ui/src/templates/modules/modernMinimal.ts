// The modern minimal template: the page as a white card on a light grey ground in the preview
// (printed, the card is the white page itself), the name at the left and the photo at the
// right, and each section opened by a thin rule and a blue icon chosen by its type.
import { certificationListNode } from '../certifications';
import { contactRowsNode } from '../contacts';
import { iconNode, type IconName } from '../icons';
import { el, type MarkupNode, type Style } from '../markup';
import type { RenderResume, RenderSection } from '../types';
import { recordsOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, INTER, jobTitleOf, nameOf, photoOf, sectionBlocks, sectionBody, type Look } from './memberParts';

const INK = '#111827';
const BLUE = '#2563EB';
const GREY = '#6B7280';
const GROUND = '#F3F4F6';
const CARD_PADDING = 28;

const look: Look = {
  dates: { separator: ' - ', bareStart: 'drop', openEducation: false, openProjects: false },
  dateAbove: true,
  company: { kind: 'line', location: 'line' },
  tech: { kind: 'chips', chipClass: 'rounded-[4px] px-1.5 py-0.5 text-[10px]', chipStyle: { background: '#EFF6FF', color: BLUE } },
  skills: { kind: 'joined', joiner: ' · ', nameSuffix: '', nameStyle: { color: INK } },
  certifications: { kind: 'list' },
  languages: { layout: 'row', joiner: ' ' },
  titleClass: 'text-sm font-semibold',
  titleStyle: { color: INK },
  subClass: 'text-sm',
  subStyle: { color: GREY },
  dateClass: 'text-xs',
  dateStyle: { color: GREY },
  textClass: 'text-sm text-gray-600',
  linkStyle: { color: BLUE },
  listClass: 'space-y-2',
};

const sectionIcons: Partial<Record<string, IconName>> = {
  work_experience: 'briefcase',
  projects: 'folder-open',
  education: 'graduation-cap',
  certifications: 'award',
  languages: 'languages',
};

function body(ctx: ReturnType<typeof contextFor>, section: RenderSection): MarkupNode {
  if (section.type !== 'certifications') return sectionBody(ctx, section);
  return certificationListNode(recordsOf(section.content.items), {
    listClass: 'space-y-1',
    itemClass: 'text-sm',
    nameClass: 'font-semibold',
    nameStyle: { color: INK },
    issuerClass: '',
    issuerStyle: { color: GREY },
    dateClass: 'shrink-0 text-xs',
    dateStyle: { color: GREY },
  });
}

// Printed, the card spans the paper, whose side margins are zero for this page; its own padding
// takes the theme's side margins as well, so lines fall where the preview's card shows them.
// Read from the theme stylesheet, so a page measured under another theme takes that one's.
const PRINTED_SIDES: Style = {
  paddingLeft: `calc(${CARD_PADDING}px + var(--base-margin-left))`,
  paddingRight: `calc(${CARD_PADDING}px + var(--base-margin-right))`,
};

export function modernMinimalNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const ctx = contextFor(resume, form, look);
  const jobTitle = jobTitleOf(ctx);
  const preview = form === 'preview';
  return el(
    'div',
    { className: 'mx-auto max-w-[210mm]', style: { fontFamily: INTER, background: preview ? GROUND : '#ffffff' }, attrs: { 'data-no-theme-padding': '' } },
    el(
      'div',
      { className: 'bg-white px-7 py-4', style: preview ? { borderRadius: '12px', boxShadow: '0 1px 3px rgba(0,0,0,0.08)' } : PRINTED_SIDES },
      el(
        'div',
        { className: 'mb-4 flex items-start justify-between gap-6' },
        el(
          'div',
          { className: 'min-w-0' },
          el('h1', { className: 'text-3xl font-bold tracking-tight', style: { color: INK } }, nameOf(ctx)),
          jobTitle && el('p', { className: 'mt-1 text-base', style: { color: BLUE } }, jobTitle),
          contactRowsNode(resume.personalInfo, { variant: 'profile', align: 'left', iconColor: BLUE, iconSize: 12, className: 'mt-3' }),
        ),
        photoOf(ctx, 64),
      ),
      ...sectionBlocks(
        ctx,
        (section) =>
          el(
            'div',
            { className: 'mb-1 pt-1.5', style: { borderTop: '1px solid #E5E7EB' } },
            el('div', { className: 'flex items-center gap-2' }, iconNode(sectionIcons[section.type] ?? 'code-xml', 16, BLUE), el('h2', { className: 'font-semibold uppercase tracking-wider', style: { color: INK, fontSize: '13px' } }, section.title)),
          ),
        { body: (section) => body(ctx, section) },
      ),
    ),
  );
}

export const modernMinimalTemplate = defineTemplateModule('modern-minimal', 'Modern Minimal', modernMinimalNode);
