// The classic template: one column, a centred name with the photo beside it, icon contact rows
// and a rule under the header; small uppercase headings over a thin grey rule.
import { avatarHtmlNode, avatarNode } from '../avatar';
import { descriptionNode, highlightsNode, richTextNode, safeHref, techLineNode } from '../bodyParts';
import { certificationListNode } from '../certifications';
import { contactRowsNode } from '../contacts';
import { formatDateRange, joinWithDash } from '../dates';
import { labelsFor, type RenderLabels } from '../labels';
import { el, type MarkupNode } from '../markup';
import { visibleSections } from '../normalize';
import { qrCodesNode } from '../qr';
import type { Content, RenderResume, RenderSection } from '../types';
import { recordsOf, textOf, textsOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { SANS_STACK } from '../theme/fontStacks';

const FONT = SANS_STACK;

function row(left: MarkupNode | MarkupNode[], date: string): MarkupNode {
  return el('div', { className: 'flex items-baseline justify-between gap-3' }, el('div', { className: 'min-w-0' }, left), date && el('span', { className: 'shrink-0 text-xs text-zinc-500' }, date));
}

function workItem(item: Content, resume: RenderResume, labels: RenderLabels): MarkupNode {
  const company = textOf(item.company);
  const location = textOf(item.location);
  return el(
    'div',
    { className: 'item' },
    row(
      [
        el('span', { className: 'text-sm font-semibold text-zinc-800' }, textOf(item.position)),
        company && el('span', { className: 'text-sm text-zinc-600' }, ` at ${company}`),
        location && el('span', { className: 'text-sm text-zinc-500' }, ` , ${location}`),
      ],
      formatDateRange(item.startDate, item.endDate, item.current, resume.language),
    ),
    descriptionNode(textOf(item.description), labels),
    techLineNode(item.technologies, labels.tech),
    highlightsNode(item.highlights, labels),
  );
}

function educationItem(item: Content, resume: RenderResume, labels: RenderLabels): MarkupNode {
  const gpa = textOf(item.gpa);
  const location = textOf(item.location);
  return el(
    'div',
    { className: 'item' },
    row(
      [el('span', { className: 'text-sm font-semibold text-zinc-800' }, textOf(item.institution)), location && el('span', { className: 'text-sm text-zinc-500' }, ` , ${location}`)],
      formatDateRange(item.startDate, item.endDate, false, resume.language),
    ),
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
    row(
      [
        el('span', { className: 'text-sm font-semibold text-zinc-800' }, textOf(item.name)),
        url && (href ? el('a', { className: 'ml-2 text-xs text-zinc-500', attrs: { href, target: '_blank', rel: 'noopener noreferrer' } }, url) : el('span', { className: 'ml-2 text-xs text-zinc-500' }, url)),
      ],
      start ? formatDateRange(start, item.endDate, false, resume.language) : '',
    ),
    descriptionNode(textOf(item.description), labels),
    techLineNode(item.technologies, labels.tech),
    highlightsNode(item.highlights, labels),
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
      return el(
        'div',
        { className: 'space-y-1' },
        ...recordsOf(content.categories).map((category) =>
          el('div', { className: 'text-sm text-zinc-600' }, el('span', { className: 'font-semibold text-zinc-800' }, textOf(category.name)), ` ${textsOf(category.skills).join(' · ')}`),
        ),
      );
    case 'certifications':
      return certificationListNode(items);
    case 'languages':
      return el(
        'div',
        { className: 'space-y-1' },
        ...items.map((item) => {
          const proficiency = textOf(item.proficiency);
          return el('div', { className: 'text-sm text-zinc-700' }, textOf(item.language), proficiency && el('span', { className: 'text-zinc-500' }, ` - ${proficiency}`));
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
            row([el('span', { className: 'text-sm font-semibold text-zinc-800' }, textOf(item.title) || textOf(item.name) || textOf(item.language)), subtitle && el('span', { className: 'text-sm text-zinc-500' }, ` — ${subtitle}`)], textOf(item.date)),
            richTextNode('div', textOf(item.description), 'mt-1 text-sm text-zinc-600'),
          );
        }),
      );
  }
}

function header(resume: RenderResume, form: RenderForm, labels: RenderLabels): MarkupNode {
  const pi = resume.personalInfo;
  const avatar = textOf(pi.avatar);
  const jobTitle = textOf(pi.jobTitle);
  const photo =
    form === 'print' ? avatarHtmlNode(avatar, resume.themeConfig.avatarStyle, 64) : avatarNode({ src: avatar, avatarStyle: resume.themeConfig.avatarStyle, size: 64 });
  return el(
    'div',
    { className: 'mb-6 border-b-2 border-zinc-800 pb-5' },
    el(
      'div',
      { className: 'flex items-center justify-center gap-4' },
      photo,
      el(
        'div',
        { className: 'text-center' },
        el('h1', { className: 'text-2xl font-bold text-zinc-900' }, textOf(pi.fullName) || labels.yourName),
        jobTitle && el('p', { className: 'mt-1 text-base text-zinc-600' }, jobTitle),
      ),
    ),
    contactRowsNode(pi, { variant: 'profile', align: 'center', iconSize: 12, className: 'mt-3' }),
  );
}

export function classicNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const labels = labelsFor(resume.language);
  return el(
    'div',
    { className: 'mx-auto max-w-[210mm] bg-white shadow-lg', style: { fontFamily: FONT } },
    header(resume, form, labels),
    ...visibleSections(resume.sections).map((section) =>
      el(
        'div',
        { attrs: { 'data-section': section.id } },
        el('h2', { className: 'mb-3 border-b border-zinc-200 pb-1 text-sm font-bold uppercase tracking-wider text-zinc-800' }, section.title),
        body(section, resume, labels, form),
      ),
    ),
  );
}

export const classicTemplate = defineTemplateModule('classic', 'Classic', classicNode);
