// The parts the older pairs share: one design record per pair (colours, header, heading, the
// variant of each section body) drawn by one skeleton, so the printed and the previewed forms
// stay the same markup. Only the avatar (the preview follows the theme's avatar style) and the
// rich-text list style (the preview keeps the older one) differ between the two.
import { avatarHtmlNode, avatarNode } from '../avatar';
import { columnFactNode, labelledChipRow } from '../bodyParts';
import { joinWithDash } from '../dates';
import { el, htmlEl, toHtml, toReact, type MarkupNode, type Style } from '../markup';
import { labelsFor, type RenderLabels } from '../labels';
import type { RenderForm } from '../modules/defineModule';
import { visibleSections } from '../normalize';
import { qrCodesNode } from '../qr';
import { legacyTemplateBuilders, legacyTemplatePreviews } from '../registry';
import { olderListStyle, parseBulletLines, renderInlineMarkdown, renderRichText } from '../richText';
import type { Content, PersonalInfo, ResumeInput, ResumeSectionInput } from '../types';
import { isRecord, recordsOf, textOf, textsOf } from '../values';

// The plain fact list is shared by every family.
export { plainFacts } from '../contacts';

export interface OlderColors {
  // Entry titles (position, degree, names).
  title: string;
  // Body texts.
  text: string;
  // Dates, labels and secondary texts.
  muted: string;
  // The member's colour: company lines, chips, markers.
  accent: string;
}

export type WorkHead = { kind: 'ownLine'; locationSeparator?: string } | { kind: 'inline'; companySeparator: string; locationSeparator?: string };
export type SkillsBody =
  | { kind: 'allChips' }
  | { kind: 'nameChips'; marked?: boolean }
  | { kind: 'joined'; separator: string; colon: boolean; nameLine?: boolean }
  | { kind: 'table' };
export type CertificationsBody = { kind: 'dateRight' } | { kind: 'twoLines'; parenthesisDate?: boolean } | { kind: 'rows' } | { kind: 'marked'; marker: string };
export type LanguagesBody = { kind: 'chips' } | { kind: 'sideBySide' } | { kind: 'marked'; marker: string } | { kind: 'inRow' } | { kind: 'table' } | { kind: 'lines'; marker?: string };

export interface OlderBodies {
  dateSeparator: ' – ' | ' - ';
  workHead: WorkHead;
  skills: SkillsBody;
  certifications: CertificationsBody;
  languages: LanguagesBody;
  bulletDescriptions: boolean;
  // Chips in the member's colour, or a labelled line ("Tech", "Technologies").
  technologies: 'chips' | string;
  // Colours the skill chips cycle through; the accent when absent.
  chipColors?: string[];
}

export interface OlderContext {
  resume: ResumeInput;
  pi: PersonalInfo;
  labels: RenderLabels;
  form: RenderForm;
}

export interface OlderDesign {
  id: string;
  fontFamily: string;
  rootClassName?: string;
  rootStyle?: Style;
  colors: OlderColors;
  bodies: OlderBodies;
  header(context: OlderContext): MarkupNode;
  heading(title: string, index: number): MarkupNode;
  // Classes and style of the section block; the sections follow each other in a plain column.
  sectionBox?(index: number): { className?: string; style?: Style };
  // Wraps the section list (for padding on members that keep their own margins).
  sectionsClassName?: string;
  // What comes after the sections (a closing ornament).
  footer?(context: OlderContext): MarkupNode;
  // Between two sections (an ornament).
  separator?(index: number): MarkupNode;
}

export function personalInfoOf(resume: ResumeInput): PersonalInfo {
  const section = resume.sections.find((candidate) => candidate.type === 'personal_info');
  return (section && isRecord(section.content) ? section.content : {}) as PersonalInfo;
}

export function nameOf(context: OlderContext): string {
  return textOf(context.pi.fullName) || context.labels.yourName;
}

export function jobTitleOf(context: OlderContext): string {
  return textOf(context.pi.jobTitle);
}

export type AvatarShape = 'round' | 'rounded' | 'square';

const SHAPE_RADIUS: Record<AvatarShape, string> = { round: '50%', rounded: '12px', square: '0' };

// The photo: a fixed shape when printed (the print rules apply the chosen style), the theme's
// avatar style in the preview.
export function olderAvatar(context: OlderContext, size: number, shape: AvatarShape, frame: Style = {}): MarkupNode {
  const src = textOf(context.pi.avatar);
  if (!src) return null;
  if (context.form === 'print') return avatarHtmlNode(src, shape === 'round' ? 'circle' : undefined, size, { borderRadius: SHAPE_RADIUS[shape], ...frame });
  return avatarNode({ src, avatarStyle: context.resume.themeConfig?.avatarStyle, size, style: { flexShrink: '0', ...frame } });
}

export function dateRange(start: unknown, end: unknown, current: boolean, separator: string, labels: RenderLabels): string {
  const from = textOf(start);
  const endPart = textOf(end) || (current ? labels.present : '');
  return from || endPart ? `${from}${separator}${endPart}` : '';
}

function richHtml(text: string, form: RenderForm): string {
  return renderRichText(text, form === 'preview' ? { listStyle: olderListStyle } : {});
}

interface Drawing {
  design: OlderDesign;
  labels: RenderLabels;
  form: RenderForm;
}

function textStyle(color: string): Style {
  return { color };
}

function head(drawing: Drawing, left: MarkupNode[], date: string): MarkupNode {
  return el(
    'div',
    { className: 'flex items-baseline justify-between gap-3' },
    el('div', { className: 'min-w-0 text-sm', style: textStyle(drawing.design.colors.text) }, ...left),
    date && el('span', { className: 'shrink-0 text-xs', style: textStyle(drawing.design.colors.muted) }, date),
  );
}

function titleSpan(drawing: Drawing, text: string): MarkupNode {
  return text && el('span', { className: 'font-semibold', style: textStyle(drawing.design.colors.title) }, text);
}

function repositoryLink(item: Content): MarkupNode {
  const repo = textOf(item.repoUrl).trim();
  return /^https?:\/\//i.test(repo) ? el('a', { className: 'ml-2 text-xs', style: { color: '#3b82f6' }, attrs: { href: repo, target: '_blank', rel: 'noopener noreferrer' } }, repo) : null;
}

function chip(drawing: Drawing, text: string, color = drawing.design.colors.accent, marker = ''): MarkupNode {
  return el('span', { className: 'rounded-[4px] border px-1.5 py-0.5 text-[10px] leading-none', style: { borderColor: color, color } }, marker && el('span', { className: 'mr-1' }, marker), text);
}

function chipRow(drawing: Drawing, texts: string[], cycle?: string[], marker = ''): MarkupNode {
  return texts.length > 0 && el('div', { className: 'mt-1 flex flex-wrap gap-1' }, ...texts.map((text, index) => chip(drawing, text, cycle ? cycle[index % cycle.length] : undefined, marker)));
}

function description(drawing: Drawing, text: string): MarkupNode {
  if (!text) return null;
  const { colors } = drawing.design;
  const lead = el('span', { className: 'font-medium', style: textStyle(colors.title) }, `${drawing.labels.responsibilities}: `);
  const bullets = drawing.design.bodies.bulletDescriptions ? parseBulletLines(text) : null;
  if (bullets) {
    return el('div', { className: 'mt-1 text-sm', style: textStyle(colors.text) }, lead, el('ul', { className: 'list-disc pl-5' }, ...bullets.map((item) => htmlEl('li', null, renderInlineMarkdown(item)))));
  }
  return el('div', { className: 'mt-1 text-sm', style: textStyle(colors.text) }, lead, htmlEl('span', null, richHtml(text, drawing.form)));
}

function technologies(drawing: Drawing, values: unknown): MarkupNode {
  const names = textsOf(values);
  if (names.length === 0) return null;
  const kind = drawing.design.bodies.technologies;
  if (kind === 'chips') return chipRow(drawing, names);
  return el('div', { className: 'mt-1 text-xs', style: textStyle(drawing.design.colors.muted) }, `${kind === 'Tech' ? drawing.labels.tech : kind}: ${names.join(', ')}`);
}

function highlights(drawing: Drawing, values: unknown): MarkupNode {
  const items = textsOf(values);
  const { colors } = drawing.design;
  return (
    items.length > 0 &&
    el(
      'div',
      { className: 'mt-1' },
      el('div', { className: 'text-xs font-medium', style: textStyle(colors.muted) }, `${drawing.labels.keyAchievements}:`),
      el('ul', { className: 'list-disc pl-5' }, ...items.map((item) => htmlEl('li', { className: 'text-sm', style: textStyle(colors.text) }, renderRichText(item)))),
    )
  );
}

function workEntry(drawing: Drawing, item: Content): MarkupNode[] {
  const { bodies, colors } = drawing.design;
  const date = dateRange(item.startDate, item.endDate, item.current === true, bodies.dateSeparator, drawing.labels);
  const company = textOf(item.company);
  const location = textOf(item.location);
  const shape = bodies.workHead;
  const located = shape.locationSeparator && location ? `${shape.locationSeparator}${location}` : '';
  const top =
    shape.kind === 'ownLine'
      ? [
          head(drawing, [titleSpan(drawing, textOf(item.position))], date),
          (company || located) && el('div', { className: 'text-sm font-medium', style: textStyle(colors.accent) }, company, located),
        ]
      : [head(drawing, [titleSpan(drawing, textOf(item.position)), company && `${shape.companySeparator}${company}`, located], date)];
  return [...top, description(drawing, textOf(item.description)), technologies(drawing, item.technologies), highlights(drawing, item.highlights)];
}

function educationEntry(drawing: Drawing, item: Content): MarkupNode[] {
  const degree = joinWithDash(item.degree, item.field);
  const institution = textOf(item.institution);
  const location = textOf(item.location);
  return [
    head(
      drawing,
      [titleSpan(drawing, degree), institution && `${degree ? ' - ' : ''}${institution}`, location && ` , ${location}`],
      dateRange(item.startDate, item.endDate, true, drawing.design.bodies.dateSeparator, drawing.labels),
    ),
    textOf(item.gpa) && el('div', { className: 'text-xs', style: textStyle(drawing.design.colors.muted) }, `${drawing.labels.gpa}${textOf(item.gpa)}`),
    highlights(drawing, item.highlights),
  ];
}

function projectEntry(drawing: Drawing, item: Content): MarkupNode[] {
  const date = textOf(item.startDate) ? dateRange(item.startDate, item.endDate, true, drawing.design.bodies.dateSeparator, drawing.labels) : '';
  return [
    head(drawing, [titleSpan(drawing, textOf(item.name)), repositoryLink(item)], date),
    description(drawing, textOf(item.description)),
    technologies(drawing, item.technologies),
    highlights(drawing, item.highlights),
  ];
}

function skillsBody(drawing: Drawing, content: Content): MarkupNode {
  const { bodies, colors } = drawing.design;
  const categories = recordsOf(content.categories);
  const cycle = bodies.chipColors;
  const shape = bodies.skills;
  switch (shape.kind) {
    case 'allChips':
      return labelledChipRow(categories, (text, index) => chip(drawing, text, cycle ? cycle[index % cycle.length] : undefined, ''), 'mt-1 flex flex-wrap items-center gap-1', textStyle(colors.title));
    case 'nameChips':
      return el(
        'div',
        { className: 'space-y-1.5' },
        ...categories.map((category) =>
          el('div', null, el('div', { className: 'text-xs font-semibold', style: textStyle(colors.title) }, textOf(category.name)), chipRow(drawing, textsOf(category.skills), cycle, shape.marked ? '•' : '')),
        ),
      );
    case 'joined':
      return el(
        'div',
        { className: 'space-y-1' },
        ...categories.map((category) =>
          el(
            'div',
            { className: shape.nameLine ? 'text-sm' : 'flex gap-2 text-sm' },
            el('div', { className: 'shrink-0 font-semibold', style: textStyle(colors.title) }, `${textOf(category.name)}${shape.colon ? ':' : ''}`),
            el('div', { style: textStyle(colors.text) }, textsOf(category.skills).join(shape.separator)),
          ),
        ),
      );
    case 'table':
      return el(
        'div',
        { className: 'divide-y divide-[#e9e9e7]' },
        ...categories.map((category) =>
          el('div', { className: 'flex items-start gap-3 py-1' }, el('div', { className: 'w-28 shrink-0 text-sm', style: textStyle(colors.muted) }, textOf(category.name)), el('div', { className: 'flex-1' }, chipRow(drawing, textsOf(category.skills), cycle))),
        ),
      );
  }
}

function certificationsBody(drawing: Drawing, items: Content[]): MarkupNode {
  const { colors } = drawing.design;
  const shape = drawing.design.bodies.certifications;
  const issuerText = (item: Content) => textOf(item.issuer);
  const line = (item: Content): MarkupNode[] => {
    switch (shape.kind) {
      case 'dateRight':
        return [head(drawing, [titleSpan(drawing, textOf(item.name)), issuerText(item) && ` — ${issuerText(item)}`, repositoryLink(item)], textOf(item.date))];
      case 'twoLines': {
        const second = shape.parenthesisDate
          ? [issuerText(item), textOf(item.date) && `(${textOf(item.date)})`].filter(Boolean).join(' ')
          : [issuerText(item), textOf(item.date)].filter(Boolean).join(' | ');
        return [el('div', { className: 'text-sm' }, titleSpan(drawing, textOf(item.name)), repositoryLink(item)), second && el('div', { className: 'text-xs', style: textStyle(colors.muted) }, second)];
      }
      case 'rows':
        return [head(drawing, [titleSpan(drawing, textOf(item.name)), issuerText(item) && ` — ${issuerText(item)}`, repositoryLink(item)], textOf(item.date))];
      case 'marked':
        return [
          el(
            'div',
            { className: 'text-sm', style: textStyle(colors.text) },
            el('span', { className: 'mr-1.5', style: textStyle(colors.accent) }, shape.marker),
            titleSpan(drawing, textOf(item.name)),
            issuerText(item) && ` — ${issuerText(item)}`,
            textOf(item.date) && ` (${textOf(item.date)})`,
            repositoryLink(item),
          ),
        ];
    }
  };
  const listClass = shape.kind === 'rows' ? 'divide-y divide-[#e9e9e7] [&>div]:py-1' : 'space-y-1.5';
  return el('div', { className: listClass }, ...items.map((item) => el('div', { className: 'item' }, line(item))));
}

function languagesBody(drawing: Drawing, items: Content[]): MarkupNode {
  const { colors } = drawing.design;
  const shape = drawing.design.bodies.languages;
  const dashed = (item: Content) => [textOf(item.language), textOf(item.proficiency)].filter(Boolean).join(' — ');
  const language = (item: Content) => el('span', { className: 'font-medium', style: textStyle(colors.title) }, textOf(item.language));
  const proficiency = (item: Content) => textOf(item.proficiency) && el('span', { style: textStyle(colors.muted) }, textOf(item.proficiency));
  switch (shape.kind) {
    case 'chips':
      return chipRow(drawing, items.map(dashed));
    case 'sideBySide':
      return el('div', { className: 'grid grid-cols-2 gap-x-6 gap-y-1 text-sm' }, ...items.map((item) => el('div', { className: 'flex justify-between gap-2' }, language(item), proficiency(item))));
    case 'marked':
      return el(
        'div',
        { className: 'flex flex-wrap gap-x-5 gap-y-1 text-sm' },
        ...items.map((item) => el('div', { className: 'flex items-center gap-1.5' }, el('span', { style: textStyle(colors.accent) }, shape.marker), language(item), proficiency(item))),
      );
    case 'inRow':
      return el('div', { className: 'flex flex-wrap gap-x-5 gap-y-1 text-sm', style: textStyle(colors.text) }, ...items.map((item) => el('span', null, dashed(item))));
    case 'table':
      return el('div', { className: 'divide-y divide-[#e9e9e7]' }, ...items.map((item) => el('div', { className: 'flex gap-3 py-1 text-sm' }, el('div', { className: 'w-28 shrink-0', style: textStyle(colors.muted) }, textOf(item.language)), el('div', { style: textStyle(colors.text) }, textOf(item.proficiency)))));
    case 'lines':
      return el('div', { className: 'space-y-1 text-sm', style: textStyle(colors.text) }, ...items.map((item) => el('div', null, shape.marker && el('span', { className: 'mr-1.5', style: textStyle(colors.accent) }, shape.marker), dashed(item))));
  }
}

function sectionBody(drawing: Drawing, section: ResumeSectionInput): MarkupNode {
  const content = isRecord(section.content) ? section.content : {};
  const items = recordsOf(content.items);
  const list = (draw: (item: Content) => MarkupNode[]) => el('div', { className: 'space-y-3' }, ...items.map((item) => el('div', { className: 'item' }, draw(item))));
  const { colors } = drawing.design;
  switch (section.type) {
    case 'summary':
      return textOf(content.text) && htmlEl('div', { className: 'text-sm leading-relaxed', style: textStyle(colors.text) }, richHtml(textOf(content.text), drawing.form));
    case 'work_experience':
      return list((item) => workEntry(drawing, item));
    case 'education':
      return list((item) => educationEntry(drawing, item));
    case 'projects':
      return list((item) => projectEntry(drawing, item));
    case 'skills':
      return skillsBody(drawing, content);
    case 'certifications':
      return certificationsBody(drawing, items);
    case 'languages':
      return languagesBody(drawing, items);
    case 'qr_codes':
      return qrCodesNode(content, drawing.form);
    default:
      return list((item) => [
        head(drawing, [titleSpan(drawing, textOf(item.title) || textOf(item.name)), textOf(item.subtitle) && ` — ${textOf(item.subtitle)}`], textOf(item.date)),
        textOf(item.description) && htmlEl('div', { className: 'mt-1 text-sm', style: textStyle(colors.text) }, richHtml(textOf(item.description), drawing.form)),
      ]);
  }
}

export function sectionBlock(design: OlderDesign, context: OlderContext, section: ResumeSectionInput, index: number): MarkupNode {
  const box = design.sectionBox?.(index) ?? {};
  const drawing: Drawing = { design, labels: context.labels, form: context.form };
  return el('div', { className: box.className, style: box.style, attrs: { 'data-section': section.id } }, design.heading(section.title, index), sectionBody(drawing, section));
}

export function olderContext(resume: ResumeInput, form: RenderForm): OlderContext {
  return { resume, pi: personalInfoOf(resume), labels: labelsFor(resume.language), form };
}

export function olderNode(design: OlderDesign, resume: ResumeInput, form: RenderForm): MarkupNode {
  const context = olderContext(resume, form);
  const sections = visibleSections(resume.sections);
  return el(
    'div',
    { className: `mx-auto max-w-[210mm] bg-white shadow-lg ${design.rootClassName ?? ''}`.trim(), style: { fontFamily: design.fontFamily, ...design.rootStyle } },
    design.header(context),
    el(
      'div',
      { className: design.sectionsClassName },
      ...sections.flatMap((section, index) => [index > 0 && design.separator?.(index), sectionBlock(design, context, section, index)]),
    ),
    design.footer?.(context),
  );
}

// Puts a pair in both registries under its id.
export function registerOlderPair(id: string, draw: (resume: ResumeInput, form: RenderForm) => MarkupNode): void {
  legacyTemplateBuilders.set(id, (resume) => toHtml(draw(resume, 'print')));
  legacyTemplatePreviews.set(id, ({ resume }) => toReact(draw(resume, 'preview')));
}

// The common header pieces.
export function factLine(facts: string[], className: string, style: Style = {}, separator?: MarkupNode): MarkupNode {
  return (
    facts.length > 0 &&
    el('div', { className: `flex flex-wrap ${className}`, style }, ...facts.flatMap((fact, index) => [index > 0 && separator, columnFactNode(fact)]))
  );
}

export function factChips(facts: string[], chipClass: string, chipStyle: (index: number) => Style = () => ({}), rowClass = 'mt-2 flex flex-wrap gap-1.5'): MarkupNode {
  return facts.length > 0 && el('div', { className: rowClass }, ...facts.map((fact, index) => columnFactNode(fact, chipClass, chipStyle(index))));
}
