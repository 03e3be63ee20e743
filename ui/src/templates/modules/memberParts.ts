// The pieces the hand-built template members are assembled from: each member names its own
// colours, fonts, header and headings, and picks its entry heads, date form, technology,
// skill, certification and language forms from the choices here, so every member is drawn by
// the same tested section renderer in both twins.
import { avatarHtmlNode, avatarNode } from '../avatar';
import { chipsNode, highlightsNode, labelledChipRow, richTextNode, safeHref } from '../bodyParts';
import { certificationListNode, type CertificationListOptions } from '../certifications';
import { joinWithDash, openEndLabel } from '../dates';
import { labelsFor, type RenderLabels } from '../labels';
import { el, htmlEl, type MarkupNode, type Style } from '../markup';
import { visibleSections } from '../normalize';
import { qrCodesNode } from '../qr';
import { parseBulletLines, renderRichText } from '../richText';
import type { Content, PersonalInfo, RenderResume, RenderSection } from '../types';
import { recordsOf, textOf, textsOf } from '../values';
import type { RenderForm } from './defineModule';
import { SANS_STACK, SERIF_STACK } from '../theme/fontStacks';

// The plain fact list is shared by every family.
export { plainFacts } from '../contacts';

// The sans and serif looks of the members (Inter and Georgia in their designs).
export const INTER = SANS_STACK;
export const GEORGIA = SERIF_STACK;

// How a member writes a date range. The open end ("Present") is read by work entries marked
// current and, where `openEducation`/`openProjects` hold, by entries without an end date.
export interface DateForm {
  separator: string;
  // A start without any end part: keep the separator ("2019 – ") or drop it ("2019").
  bareStart: 'keep' | 'drop';
  openEducation: boolean;
  openProjects: boolean;
}

export function memberDate(form: DateForm, start: unknown, end: unknown, open: boolean, language: string): string {
  const from = textOf(start);
  const endPart = textOf(end) || (open ? openEndLabel(language) : '');
  if (!from) return endPart;
  if (!endPart) return form.bareStart === 'keep' ? `${from}${form.separator}` : from;
  return `${from}${form.separator}${endPart}`;
}

export const enDashDates: DateForm = { separator: ' – ', bareStart: 'keep', openEducation: true, openProjects: true };
export const hyphenDates: DateForm = { separator: ' - ', bareStart: 'keep', openEducation: true, openProjects: true };

export type TechForm =
  | { kind: 'line'; label?: string; joiner?: string; className?: string }
  | { kind: 'joined'; joiner: string; className?: string }
  | { kind: 'chips'; chipClass: string; chipStyle?: Style };

export type SkillsForm =
  | { kind: 'joined'; joiner: string; nameSuffix: string; nameClass?: string; nameStyle?: Style }
  | { kind: 'chips'; chipClass: string; chipStyle?: Style; named: boolean; singleUnnamed?: boolean; nameClass?: string; nameStyle?: Style }
  | { kind: 'allChips'; chipClass: string; chipStyle?: Style };

export type CertificationsForm =
  | { kind: 'list'; options?: CertificationListOptions }
  | { kind: 'lines'; issuerJoin: string; dateJoin?: string; marker?: string; markerStyle?: Style }
  // The name on its line, issuer and date under it joined by " | ".
  | { kind: 'stacked' };

export interface LanguagesForm {
  // "row" places the entries side by side; "line" writes one line of "language (proficiency)"
  // joined by `lineJoiner`; "chips" gives each entry a chip of `chipClass`.
  layout: 'stack' | 'row' | 'line' | 'chips';
  chipClass?: string;
  chipStyle?: Style;
  joiner: string;
  lineJoiner?: string;
  marker?: string;
  markerStyle?: Style;
}

export type CompanyForm =
  | { kind: 'inline'; joiner: string; location: 'none' | 'comma' | 'spaceComma' | 'paren' }
  | { kind: 'line'; location: 'none' | 'comma' | 'line' }
  // The company leads and the position follows, both as titles.
  | { kind: 'companyFirst' };

export interface Look {
  dates: DateForm;
  company: CompanyForm;
  tech: TechForm;
  skills: SkillsForm;
  certifications: CertificationsForm;
  languages: LanguagesForm;
  bulletDescriptions?: boolean;
  // The date sits on its own line above the head, or in a column left of the entry, instead of
  // at the right of the head.
  dateAbove?: boolean;
  dateColumn?: boolean;
  // Work, project, certification and other entries are numbered "[1]", "[2]", ...
  numbered?: boolean;
  // The highlights as one rich text under the description instead of a labelled list.
  highlightsAsText?: boolean;
  titleClass: string;
  titleStyle?: Style;
  subClass: string;
  subStyle?: Style;
  dateClass: string;
  dateStyle?: Style;
  textClass: string;
  linkStyle?: Style;
  hideProjectLinks?: boolean;
  bracketProjectLinks?: boolean;
  // Wraps each entry of the item lists (timelines, boxes); the default is a plain block.
  entry?: (children: MarkupNode[]) => MarkupNode;
  listClass?: string;
}

export interface DrawContext {
  resume: RenderResume;
  form: RenderForm;
  labels: RenderLabels;
  look: Look;
}

export function contextFor(resume: RenderResume, form: RenderForm, look: Look): DrawContext {
  return { resume, form, look, labels: labelsFor(resume.language) };
}

function entryOf(ctx: DrawContext, children: MarkupNode[], date = ''): MarkupNode {
  if (ctx.look.dateColumn) {
    return el('div', { className: 'item flex gap-4' }, el('div', { className: `w-[6.5rem] shrink-0 ${ctx.look.dateClass}`, style: ctx.look.dateStyle }, date), el('div', { className: 'min-w-0 flex-1' }, ...children));
  }
  return ctx.look.entry ? ctx.look.entry(children) : el('div', { className: 'item' }, ...children);
}

function highlightsOf(ctx: DrawContext, values: unknown): MarkupNode {
  if (!ctx.look.highlightsAsText) return highlightsNode(values, ctx.labels, ctx.look.textClass);
  return richTextNode('div', textsOf(values).join('\n'), `mt-1 ${ctx.look.textClass}`);
}

function dateNode(ctx: DrawContext, date: string): MarkupNode {
  return date ? el('span', { className: ctx.look.dateClass, style: ctx.look.dateStyle }, date) : null;
}

export function headRow(ctx: DrawContext, left: MarkupNode[], date: string): MarkupNode[] {
  if (ctx.look.dateColumn) return [el('div', null, ...left)];
  if (ctx.look.dateAbove) return [date && el('div', { className: ctx.look.dateClass, style: ctx.look.dateStyle }, date), el('div', null, ...left)];
  return [el('div', { className: 'flex items-baseline justify-between gap-3' }, el('div', { className: 'min-w-0' }, ...left), dateNode(ctx, date))];
}

function title(ctx: DrawContext, text: string, number?: number): MarkupNode {
  const mark = ctx.look.numbered && number !== undefined ? `[${number}] ` : '';
  return el('span', { className: ctx.look.titleClass, style: ctx.look.titleStyle }, `${mark}${text}`);
}

function sub(ctx: DrawContext, text: string): MarkupNode {
  return text ? el('span', { className: ctx.look.subClass, style: ctx.look.subStyle }, text) : null;
}

function subLine(ctx: DrawContext, text: string): MarkupNode {
  return text ? el('div', { className: ctx.look.subClass, style: ctx.look.subStyle }, text) : null;
}

export function descriptionOf(ctx: DrawContext, text: string): MarkupNode {
  if (!text) return null;
  const { labels, look } = ctx;
  const bullets = look.bulletDescriptions ? parseBulletLines(text) : null;
  if (bullets) {
    return el(
      'div',
      { className: 'mt-1' },
      el('div', { className: 'mb-0.5 text-xs font-medium text-zinc-500' }, `${labels.responsibilities}:`),
      el('ul', { className: 'list-disc pl-4' }, ...bullets.map((item) => htmlEl('li', { className: look.textClass }, renderRichText(item)))),
    );
  }
  return el('div', { className: `mt-1 ${look.textClass}` }, el('span', { className: 'font-medium text-zinc-700' }, `${labels.responsibilities}: `), htmlEl('span', null, renderRichText(text)));
}

export function techOf(ctx: DrawContext, values: unknown): MarkupNode {
  const names = textsOf(values);
  if (names.length === 0) return null;
  const tech = ctx.look.tech;
  if (tech.kind === 'chips') return chipsNode(names, tech.chipClass, tech.chipStyle);
  const className = tech.className ?? 'mt-1 text-xs text-zinc-500';
  if (tech.kind === 'joined') return el('div', { className }, names.join(tech.joiner));
  return el('div', { className }, `${tech.label ?? ctx.labels.tech}: ${names.join(tech.joiner ?? ', ')}`);
}

function workHead(ctx: DrawContext, item: Content, number: number): { left: MarkupNode[]; below: MarkupNode[] } {
  const company = textOf(item.company);
  const location = textOf(item.location);
  const form = ctx.look.company;
  const position = title(ctx, textOf(item.position), number);
  if (form.kind === 'companyFirst') {
    return { left: [company && title(ctx, company, number), company && ' ', el('span', { className: ctx.look.titleClass, style: ctx.look.titleStyle }, textOf(item.position))], below: [] };
  }
  if (form.kind === 'line') {
    const companyText = form.location === 'comma' && location ? `${company}, ${location}` : company;
    return { left: [position], below: [subLine(ctx, companyText), form.location === 'line' ? subLine(ctx, location) : null] };
  }
  const locationText = !location
    ? ''
    : { none: '', comma: `, ${location}`, spaceComma: ` , ${location}`, paren: ` (${location})` }[form.location];
  return { left: [position, company && sub(ctx, `${form.joiner}${company}`), locationText && sub(ctx, locationText)], below: [] };
}

export function workEntry(ctx: DrawContext, item: Content, index = 0): MarkupNode {
  const { left, below } = workHead(ctx, item, index + 1);
  const date = memberDate(ctx.look.dates, item.startDate, item.endDate, item.current === true, ctx.resume.language);
  return entryOf(ctx, [...headRow(ctx, left, date), ...below, descriptionOf(ctx, textOf(item.description)), techOf(ctx, item.technologies), highlightsOf(ctx, item.highlights)], date);
}

export function educationEntry(ctx: DrawContext, item: Content): MarkupNode {
  const gpa = textOf(item.gpa);
  const date = memberDate(ctx.look.dates, item.startDate, item.endDate, ctx.look.dates.openEducation, ctx.resume.language);
  return entryOf(ctx, [
    ...headRow(ctx, [title(ctx, textOf(item.institution))], date),
    el('div', { className: ctx.look.textClass }, joinWithDash(item.degree, item.field)),
    gpa && el('div', { className: 'text-xs text-zinc-500' }, `${ctx.labels.gpa}${gpa}`),
    highlightsNode(item.highlights, null, ctx.look.textClass),
  ], date);
}

export function linkNode(ctx: DrawContext, url: string, className = 'text-xs'): MarkupNode {
  if (!url) return null;
  const href = safeHref(url);
  const style = ctx.look.linkStyle ?? { color: '#71717a' };
  return href ? el('a', { className, style, attrs: { href, target: '_blank', rel: 'noopener noreferrer' } }, url) : el('span', { className, style }, url);
}

export function projectEntry(ctx: DrawContext, item: Content, index = 0): MarkupNode {
  const start = textOf(item.startDate);
  const date = start ? memberDate(ctx.look.dates, start, item.endDate, ctx.look.dates.openProjects, ctx.resume.language) : '';
  const url = ctx.look.hideProjectLinks ? '' : textOf(item.url);
  return entryOf(ctx, [
    ...headRow(ctx, [title(ctx, textOf(item.name), index + 1)], date),
    url && el('div', { className: 'text-xs' }, ctx.look.bracketProjectLinks ? ['[', linkNode(ctx, url), ']'] : linkNode(ctx, url)),
    descriptionOf(ctx, textOf(item.description)),
    techOf(ctx, item.technologies),
    highlightsOf(ctx, item.highlights),
  ], date);
}

export function skillsBody(ctx: DrawContext, content: Content): MarkupNode {
  const categories = recordsOf(content.categories);
  const skills = ctx.look.skills;
  if (skills.kind === 'allChips') {
    return labelledChipRow(categories, (text) => el('span', { className: skills.chipClass, style: skills.chipStyle }, text), 'flex flex-wrap items-center gap-1');
  }
  if (skills.kind === 'chips') {
    if (skills.singleUnnamed && categories.length === 1 && !textOf(categories[0].name)) return chipsNode(categories[0].skills, skills.chipClass, skills.chipStyle, 'flex flex-wrap gap-1');
    return el(
      'div',
      { className: 'space-y-2' },
      ...categories.map((category) =>
        el('div', null, skills.named && el('div', { className: skills.nameClass ?? 'text-xs font-semibold text-zinc-700', style: skills.nameStyle }, textOf(category.name)), chipsNode(category.skills, skills.chipClass, skills.chipStyle)),
      ),
    );
  }
  return el(
    'div',
    { className: 'space-y-1' },
    ...categories.map((category) =>
      el(
        'div',
        { className: ctx.look.textClass },
        el('span', { className: skills.nameClass ?? 'font-semibold text-zinc-800', style: skills.nameStyle }, `${textOf(category.name)}${skills.nameSuffix}`),
        ` ${textsOf(category.skills).join(skills.joiner)}`,
      ),
    ),
  );
}

export function certificationsBody(ctx: DrawContext, items: Content[]): MarkupNode {
  const form = ctx.look.certifications;
  if (form.kind === 'list') return certificationListNode(items, form.options);
  if (form.kind === 'stacked') {
    return el(
      'div',
      { className: 'space-y-1.5' },
      ...items.map((item) => {
        const facts = [textOf(item.issuer), textOf(item.date)].filter(Boolean).join(' | ');
        return el('div', null, el('div', null, title(ctx, textOf(item.name))), facts && el('div', { className: ctx.look.subClass, style: ctx.look.subStyle }, facts));
      }),
    );
  }
  return el(
    'div',
    { className: 'space-y-1' },
    ...items.map((item, index) => {
      const issuer = textOf(item.issuer);
      const date = textOf(item.date);
      const head = [
        form.marker && el('span', { className: 'mr-1.5', style: form.markerStyle }, form.marker),
        title(ctx, textOf(item.name), index + 1),
        issuer && sub(ctx, `${form.issuerJoin}${issuer}`),
        form.dateJoin && date && sub(ctx, `${form.dateJoin}${date}`),
      ];
      const shownDate = form.dateJoin ? '' : date;
      return entryOf(ctx, headRow(ctx, head, shownDate), shownDate);
    }),
  );
}

export function languagesBody(ctx: DrawContext, items: Content[]): MarkupNode {
  const form = ctx.look.languages;
  const text = (item: Content) => {
    const proficiency = textOf(item.proficiency);
    return proficiency ? `${form.joiner}${proficiency}` : '';
  };
  if (form.layout === 'line') {
    const entry = (item: Content) => (textOf(item.proficiency) ? `${textOf(item.language)} (${textOf(item.proficiency)})` : textOf(item.language));
    return el('div', { className: ctx.look.textClass }, items.map(entry).join(form.lineJoiner ?? ', '));
  }
  if (form.layout === 'chips') {
    return chipsNode(items.map((item) => `${textOf(item.language)}${text(item)}`), form.chipClass ?? '', form.chipStyle, 'flex flex-wrap gap-1.5');
  }
  return el(
    'div',
    { className: form.layout === 'row' ? 'flex flex-wrap gap-x-6 gap-y-1' : 'space-y-1' },
    ...items.map((item) =>
      el(
        'div',
        { className: 'text-sm text-zinc-700' },
        form.marker && el('span', { className: 'mr-1.5', style: form.markerStyle }, form.marker),
        el('span', { className: 'font-medium' }, textOf(item.language)),
        text(item) && el('span', { className: 'text-zinc-500' }, text(item)),
      ),
    ),
  );
}

export function otherEntry(ctx: DrawContext, item: Content, index = 0): MarkupNode {
  const subtitle = textOf(item.subtitle);
  const date = textOf(item.date);
  return entryOf(ctx, [
    ...headRow(ctx, [title(ctx, textOf(item.title) || textOf(item.name) || textOf(item.language), index + 1), subtitle && sub(ctx, ` — ${subtitle}`)], date),
    richTextNode('div', textOf(item.description), `mt-1 ${ctx.look.textClass}`),
  ], date);
}

// The body of one section in the member's look.
export function sectionBody(ctx: DrawContext, section: RenderSection): MarkupNode {
  const content = section.content;
  const items = recordsOf(content.items);
  const list = (draw: (ctx: DrawContext, item: Content, index: number) => MarkupNode) =>
    el('div', { className: ctx.look.listClass ?? 'space-y-3' }, ...items.map((item, index) => draw(ctx, item, index)));
  switch (section.type) {
    case 'summary':
      return richTextNode('div', textOf(content.text), `leading-relaxed ${ctx.look.textClass}`);
    case 'work_experience':
      return list(workEntry);
    case 'education':
      return list(educationEntry);
    case 'projects':
      return list(projectEntry);
    case 'skills':
      return skillsBody(ctx, content);
    case 'certifications':
      return certificationsBody(ctx, items);
    case 'languages':
      return languagesBody(ctx, items);
    case 'qr_codes':
      return qrCodesNode(content, ctx.form);
    default:
      return list(otherEntry);
  }
}

// Each visible section as a block the print rules and the page fitting recognise.
export function sectionBlocks(
  ctx: DrawContext,
  heading: (section: RenderSection, index: number) => MarkupNode,
  options: { sections?: RenderSection[]; className?: string; body?: (section: RenderSection) => MarkupNode } = {},
): MarkupNode[] {
  const sections = options.sections ?? visibleSections(ctx.resume.sections);
  return sections.map((section, index) =>
    el('div', { className: options.className, attrs: { 'data-section': section.id } }, heading(section, index), options.body ? options.body(section) : sectionBody(ctx, section)),
  );
}

// The resume photo at a fixed size; a frame given as style is drawn the same in both twins.
export function photoOf(ctx: DrawContext, size: number, frame: Style = {}, wrapperClassName?: string): MarkupNode {
  const src = textOf(ctx.resume.personalInfo.avatar);
  if (!src) return null;
  const avatarStyle = ctx.resume.themeConfig.avatarStyle;
  const image = ctx.form === 'print' ? avatarHtmlNode(src, avatarStyle, size, frame) : avatarNode({ src, avatarStyle, size, style: frame });
  return wrapperClassName ? el('div', { className: wrapperClassName }, image) : image;
}

export function nameOf(ctx: DrawContext): string {
  return textOf(ctx.resume.personalInfo.fullName) || ctx.labels.yourName;
}

export function jobTitleOf(ctx: DrawContext): string {
  return textOf(ctx.resume.personalInfo.jobTitle);
}

// Facts written in one wrapping line with a separator between them.
export function factLine(facts: string[], separator: string, className: string, style?: Style): MarkupNode {
  if (facts.length === 0) return null;
  return el(
    'div',
    { className: `flex flex-wrap ${className}`, style },
    ...facts.map((fact, index) => el('span', null, index > 0 && el('span', { className: 'mx-1.5 opacity-60' }, separator), fact)),
  );
}

export interface LabelledFact {
  label: string;
  value: string;
  breakAll: boolean;
}

type LabelField = [keyof PersonalInfo, string, boolean];

// The labelled list: label and value pairs; addresses break anywhere so long ones stay inside
// a narrow column.
export function labelledFacts(pi: PersonalInfo, labels: LabelField[], linksFirst = false): LabelledFact[] {
  const links = recordsOf(pi.customLinks).flatMap((link) => {
    const label = textOf(link.label);
    const url = textOf(link.url);
    return label && url ? [{ label, value: url, breakAll: true }] : [];
  });
  const facts = labels.flatMap(([field, label, breakAll]) => {
    const value = textOf(pi[field]);
    return value ? [{ label, value, breakAll }] : [];
  });
  if (!linksFirst) return [...facts, ...links];
  const emailAt = facts.findIndex((fact) => fact.label === 'Email:');
  const at = emailAt < 0 ? facts.length : emailAt;
  return [...facts.slice(0, at), ...links, ...facts.slice(at)];
}

export const sideColumnLabels: LabelField[] = [
  ['age', 'Age:', false], ['politicalStatus', 'Political:', false], ['gender', 'Gender:', false], ['ethnicity', 'Ethnicity:', false],
  ['hometown', 'Hometown:', false], ['maritalStatus', 'Marital:', false], ['yearsOfExperience', 'Experience:', false],
  ['educationLevel', 'Education:', false], ['availability', 'Availability:', false], ['expectedSalary', 'Expected salary:', false],
  ['email', 'Email:', true], ['phone', 'Phone:', false], ['wechat', 'WeChat:', false], ['location', 'Location:', false],
  ['website', 'Web:', true], ['linkedin', 'LinkedIn:', true], ['github', 'GitHub:', true],
];

export const euroLabels: LabelField[] = [
  ['age', 'Age', false], ['politicalStatus', 'Political', false], ['gender', 'Gender', false], ['ethnicity', 'Ethnicity', false],
  ['hometown', 'Hometown', false], ['maritalStatus', 'Marital', false], ['yearsOfExperience', 'Experience', false],
  ['educationLevel', 'Education', false], ['availability', 'Availability', false], ['expectedSalary', 'Expected salary', false],
  ['email', 'Email', true], ['phone', 'Phone', false], ['wechat', 'WeChat', false], ['location', 'Address', false],
  ['website', 'Website', true], ['linkedin', 'LinkedIn', true], ['github', 'GitHub', true],
];

// The root of a one-column member: the page, its font and the given parts.
export function pageRoot(font: string, children: MarkupNode[], options: { className?: string; style?: Style; attrs?: Record<string, string> } = {}): MarkupNode {
  return el('div', { className: `mx-auto max-w-[210mm] bg-white shadow-lg ${options.className ?? ''}`.trim(), style: { fontFamily: font, ...options.style }, attrs: options.attrs }, ...children);
}
