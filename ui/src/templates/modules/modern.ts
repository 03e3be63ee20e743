// The modern template: a dark gradient banner with two soft glows and an accent line, the photo
// in a gradient frame, accent-coloured headings after a short gradient bar. It runs to the
// paper's edge and spaces itself.
import { avatarHtmlNode, avatarNode } from '../avatar';
import { chipsNode, descriptionNode, highlightsNode, richTextNode, safeHref } from '../bodyParts';
import { contactRowsNode } from '../contacts';
import { formatDateRange, joinWithDash } from '../dates';
import { labelsFor, type RenderLabels } from '../labels';
import { el, type MarkupNode } from '../markup';
import { visibleSections } from '../normalize';
import { qrCodesNode } from '../qr';
import type { Content, RenderResume, RenderSection } from '../types';
import { recordsOf, textOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { SANS_STACK } from '../theme/fontStacks';

const FONT = SANS_STACK;
const ACCENT = '#e94560';
const DEEP = '#0f3460';
const NIGHT = '#1a1a2e';
const BAR = `linear-gradient(90deg, ${ACCENT}, ${DEEP})`;
const CHIP = 'rounded-[4px] bg-zinc-100 px-1.5 py-0.5 text-[10px] text-zinc-600';

function headRow(title: MarkupNode, date: string): MarkupNode {
  return el('div', { className: 'flex items-baseline justify-between gap-3' }, title, date && el('span', { className: 'shrink-0 text-xs text-zinc-400' }, date));
}

function titled(text: string): MarkupNode {
  return el('span', { className: 'text-sm font-semibold text-zinc-800' }, text);
}

function companyLine(text: string): MarkupNode {
  return text ? el('div', { className: 'text-sm font-medium', style: { color: ACCENT } }, text) : null;
}

function workItem(item: Content, resume: RenderResume, labels: RenderLabels): MarkupNode {
  return el(
    'div',
    { className: 'item' },
    headRow(titled(textOf(item.position)), formatDateRange(item.startDate, item.endDate, item.current, resume.language)),
    companyLine(textOf(item.company)),
    descriptionNode(textOf(item.description), labels),
    chipsNode(item.technologies, CHIP),
    highlightsNode(item.highlights, labels),
  );
}

function educationItem(item: Content, resume: RenderResume, labels: RenderLabels): MarkupNode {
  const gpa = textOf(item.gpa);
  return el(
    'div',
    { className: 'item' },
    headRow(titled(textOf(item.institution)), formatDateRange(item.startDate, item.endDate, false, resume.language)),
    el('div', { className: 'text-sm text-zinc-600' }, joinWithDash(item.degree, item.field)),
    gpa && el('div', { className: 'text-xs text-zinc-500' }, `${labels.gpa}${gpa}`),
    highlightsNode(item.highlights, null),
  );
}

function projectItem(item: Content, resume: RenderResume, labels: RenderLabels): MarkupNode {
  const url = textOf(item.url);
  const href = safeHref(url);
  const start = textOf(item.startDate);
  return el(
    'div',
    { className: 'item' },
    headRow(titled(textOf(item.name)), start ? formatDateRange(start, item.endDate, false, resume.language) : ''),
    url && (href ? el('a', { className: 'text-xs', style: { color: ACCENT }, attrs: { href, target: '_blank', rel: 'noopener noreferrer' } }, url) : el('div', { className: 'text-xs text-zinc-500' }, url)),
    descriptionNode(textOf(item.description), labels),
    chipsNode(item.technologies, CHIP),
    highlightsNode(item.highlights, labels),
  );
}

function skills(content: Content): MarkupNode {
  const categories = recordsOf(content.categories);
  // A lone category without a name is just its chips; a name, once given, is always shown.
  if (categories.length === 1 && !textOf(categories[0].name)) return chipsNode(categories[0].skills, CHIP, undefined, 'flex flex-wrap gap-1');
  return el(
    'div',
    { className: 'space-y-2' },
    ...categories.map((category) => el('div', null, el('div', { className: 'text-xs font-semibold text-zinc-700' }, textOf(category.name)), chipsNode(category.skills, CHIP))),
  );
}

function body(section: RenderSection, resume: RenderResume, labels: RenderLabels, form: RenderForm): MarkupNode {
  const content = section.content;
  const items = recordsOf(content.items);
  switch (section.type) {
    case 'summary':
      return richTextNode('div', textOf(content.text), 'text-sm leading-relaxed text-zinc-600');
    case 'work_experience':
      return el('div', { className: 'space-y-3' }, ...items.map((item) => workItem(item, resume, labels)));
    case 'education':
      return el('div', { className: 'space-y-3' }, ...items.map((item) => educationItem(item, resume, labels)));
    case 'projects':
      return el('div', { className: 'space-y-3' }, ...items.map((item) => projectItem(item, resume, labels)));
    case 'skills':
      return skills(content);
    case 'certifications':
      return el(
        'div',
        { className: 'space-y-1' },
        ...items.map((item) => {
          const issuer = textOf(item.issuer);
          return headRow(el('span', { className: 'text-sm text-zinc-800' }, el('span', { className: 'font-semibold' }, textOf(item.name)), issuer && el('span', { className: 'text-zinc-500' }, ` - ${issuer}`)), textOf(item.date));
        }),
      );
    case 'languages':
      return el(
        'div',
        { className: 'flex flex-wrap gap-x-6 gap-y-1' },
        ...items.map((item) => {
          const proficiency = textOf(item.proficiency);
          return el('div', { className: 'text-sm text-zinc-700' }, el('span', { className: 'font-medium' }, textOf(item.language)), proficiency && el('span', { className: 'text-zinc-500' }, ` - ${proficiency}`));
        }),
      );
    case 'qr_codes':
      return qrCodesNode(content, form);
    default:
      return el(
        'div',
        { className: 'space-y-3' },
        ...items.map((item) => {
          const subtitle = textOf(item.subtitle);
          return el(
            'div',
            { className: 'item' },
            headRow(titled(textOf(item.title) || textOf(item.name) || textOf(item.language)), textOf(item.date)),
            companyLine(subtitle),
            richTextNode('div', textOf(item.description), 'mt-1 text-sm text-zinc-600'),
          );
        }),
      );
  }
}

function photo(resume: RenderResume, form: RenderForm): MarkupNode {
  const src = textOf(resume.personalInfo.avatar);
  if (!src) return null;
  const border = { border: '2px solid rgba(255,255,255,0.3)' };
  const image =
    form === 'print' ? avatarHtmlNode(src, resume.themeConfig.avatarStyle, 80, border) : avatarNode({ src, avatarStyle: resume.themeConfig.avatarStyle, size: 80, style: border });
  const radius = resume.themeConfig.avatarStyle === 'circle' ? '9999px' : '6px';
  return el('div', { className: 'shrink-0', style: { padding: '3px', borderRadius: radius, background: `linear-gradient(135deg, ${ACCENT}, ${DEEP})` } }, image);
}

function header(resume: RenderResume, form: RenderForm, labels: RenderLabels): MarkupNode {
  const pi = resume.personalInfo;
  const jobTitle = textOf(pi.jobTitle);
  return el(
    'div',
    { className: 'relative overflow-hidden px-8 py-7', style: { background: `linear-gradient(135deg, ${NIGHT} 0%, #16213e 50%, ${DEEP} 100%)` } },
    el('div', { className: 'absolute -right-16 -top-16 h-48 w-48 rounded-full', style: { background: 'radial-gradient(circle, rgba(233,69,96,0.35) 0%, rgba(233,69,96,0) 70%)' } }),
    el('div', { className: 'absolute -bottom-20 left-1/3 h-40 w-40 rounded-full', style: { background: 'radial-gradient(circle, rgba(56,189,248,0.18) 0%, rgba(56,189,248,0) 70%)' } }),
    el(
      'div',
      { className: 'relative flex items-center gap-6' },
      photo(resume, form),
      el(
        'div',
        { className: 'min-w-0' },
        el('h1', { className: 'text-3xl font-bold tracking-tight', style: { color: '#ffffff' } }, textOf(pi.fullName) || labels.yourName),
        jobTitle && el('p', { className: 'mt-1 text-lg font-light', style: { color: ACCENT } }, jobTitle),
        contactRowsNode(pi, { variant: 'profile', align: 'left', iconColor: ACCENT, iconSize: 12, className: 'mt-3', style: { color: '#d4d4d8' } }),
      ),
    ),
    el('div', { className: 'absolute bottom-0 left-0 h-1 w-full', style: { background: BAR } }),
  );
}

export function modernNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const labels = labelsFor(resume.language);
  return el(
    'div',
    { className: 'mx-auto max-w-[210mm] overflow-hidden bg-white shadow-lg', style: { fontFamily: FONT } },
    header(resume, form, labels),
    el(
      'div',
      { className: 'px-8 pt-5 pb-6' },
      ...visibleSections(resume.sections).map((section) =>
        el(
          'div',
          { attrs: { 'data-section': section.id } },
          el(
            'div',
            { className: 'mb-3 flex items-center gap-2' },
            el('span', { className: 'inline-block h-1 w-6 rounded-full', style: { background: BAR } }),
            el('h2', { className: 'text-base font-bold uppercase tracking-wider', style: { color: ACCENT } }, section.title),
          ),
          body(section, resume, labels, form),
        ),
      ),
    ),
  );
}

export const modernTemplate = defineTemplateModule('modern', 'Modern', modernNode);
