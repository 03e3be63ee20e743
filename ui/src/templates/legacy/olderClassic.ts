// The older classic pair: the design any template id that nothing else knows is drawn in. It
// takes the whole resume, sections in the order given, and writes its contacts as one line of
// plain facts when printed and as icon rows in the preview.
import { avatarHtmlNode, avatarNode } from '../avatar';
import { contactRowsNode } from '../contacts';
import { el, htmlEl, toHtml, toReact, type MarkupNode } from '../markup';
import { labelsFor, type RenderLabels } from '../labels';
import { visibleSections } from '../normalize';
import { qrCodesNode } from '../qr';
import type { RenderForm } from '../modules/defineModule';
import { legacyTemplateBuilders, legacyTemplatePreviews, OLDER_CLASSIC_KEY } from '../registry';
import { olderListStyle, renderRichText } from '../richText';
import type { Content, PersonalInfo, ResumeInput, ResumeSectionInput } from '../types';
import { isRecord, recordsOf, textOf, textsOf } from '../values';
import { SANS_STACK } from '../theme/fontStacks';

const FACT_FIELDS: (keyof PersonalInfo)[] = [
  'age', 'politicalStatus', 'gender', 'ethnicity', 'hometown', 'maritalStatus', 'yearsOfExperience', 'educationLevel',
  'email', 'phone', 'wechat', 'location', 'website',
];

function personalInfoOf(resume: ResumeInput): PersonalInfo {
  const section = resume.sections.find((candidate) => candidate.type === 'personal_info');
  return (section && isRecord(section.content) ? section.content : {}) as PersonalInfo;
}

// start + " - " + the end date, else the open end when current; the separator always shows.
function olderDateRange(start: unknown, end: unknown, current: boolean, labels: RenderLabels): string {
  const from = textOf(start);
  const endPart = textOf(end) || (current ? labels.present : '');
  return from || endPart ? `${from} - ${endPart}` : '';
}

function rich(text: string, form: RenderForm, className: string): MarkupNode {
  return text ? htmlEl('div', { className }, renderRichText(text, form === 'preview' ? { listStyle: olderListStyle } : {})) : null;
}

function head(left: MarkupNode[], date: string): MarkupNode {
  return el('div', { className: 'flex items-baseline justify-between gap-3' }, el('div', { className: 'min-w-0 text-sm' }, ...left), date && el('span', { className: 'shrink-0 text-xs text-zinc-500' }, date));
}

function repositoryLink(item: Content): MarkupNode {
  const repo = textOf(item.repoUrl).trim();
  return /^https?:\/\//i.test(repo) ? el('a', { className: 'ml-2 text-xs', style: { color: '#3b82f6' }, attrs: { href: repo, target: '_blank', rel: 'noopener noreferrer' } }, repo) : null;
}

function labelled(label: string, text: string, form: RenderForm): MarkupNode {
  return text ? el('div', { className: 'mt-1 text-sm text-zinc-600' }, el('span', { className: 'font-medium text-zinc-700' }, `${label}: `), htmlEl('span', null, renderRichText(text, form === 'preview' ? { listStyle: olderListStyle } : {}))) : null;
}

function highlights(values: unknown, labels: RenderLabels): MarkupNode {
  const items = textsOf(values);
  return items.length > 0
    ? el('div', { className: 'mt-1' }, el('div', { className: 'text-xs font-medium text-zinc-500' }, `${labels.keyAchievements}:`), el('ul', { className: 'list-disc pl-5' }, ...items.map((item) => htmlEl('li', { className: 'text-sm text-zinc-600' }, renderRichText(item)))))
    : null;
}

function body(section: ResumeSectionInput, labels: RenderLabels, form: RenderForm): MarkupNode {
  const content = isRecord(section.content) ? section.content : {};
  const items = recordsOf(content.items);
  const list = (draw: (item: Content) => MarkupNode | MarkupNode[]) => el('div', { className: 'space-y-3' }, ...items.map((item) => el('div', { className: 'item' }, draw(item))));
  switch (section.type) {
    case 'summary':
      return rich(textOf(content.text), form, 'text-sm leading-relaxed text-zinc-600');
    case 'work_experience':
      return list((item) => [
        head(
          [el('span', { className: 'font-semibold text-zinc-800' }, textOf(item.position)), textOf(item.company) && ` at ${textOf(item.company)}`, textOf(item.location) && ` , ${textOf(item.location)}`],
          olderDateRange(item.startDate, item.endDate, item.current === true, labels),
        ),
        labelled(labels.responsibilities, textOf(item.description), form),
        textsOf(item.technologies).length > 0 && el('div', { className: 'mt-1 text-xs text-zinc-500' }, `${labels.tech}: ${textsOf(item.technologies).join(', ')}`),
        highlights(item.highlights, labels),
      ]);
    case 'education':
      return list((item) => {
        const degree = [textOf(item.degree), textOf(item.field)].filter(Boolean).join(' - ');
        return [
          head(
            [el('span', { className: 'font-semibold text-zinc-800' }, degree), textOf(item.institution) && ` - ${textOf(item.institution)}`, textOf(item.location) && ` , ${textOf(item.location)}`],
            olderDateRange(item.startDate, item.endDate, true, labels),
          ),
          textOf(item.gpa) && el('div', { className: 'text-xs text-zinc-500' }, `${labels.gpa}${textOf(item.gpa)}`),
        ];
      });
    case 'skills':
      return el(
        'div',
        { className: 'space-y-1' },
        ...recordsOf(content.categories).map((category) =>
          el('div', { className: 'flex text-sm' }, el('span', { className: 'shrink-0 font-semibold text-zinc-800', style: { width: '7rem' } }, `${textOf(category.name)}:`), el('span', { className: 'text-zinc-600' }, textsOf(category.skills).join(', '))),
        ),
      );
    case 'projects':
      return list((item) => [
        head([el('span', { className: 'font-semibold text-zinc-800' }, textOf(item.name)), repositoryLink(item)], textOf(item.startDate) ? olderDateRange(item.startDate, item.endDate, true, labels) : ''),
        labelled(labels.responsibilities, textOf(item.description), form),
        textsOf(item.technologies).length > 0 && el('div', { className: 'mt-1 text-xs text-zinc-500' }, `${labels.tech}: ${textsOf(item.technologies).join(', ')}`),
        highlights(item.highlights, labels),
      ]);
    case 'certifications':
      return list((item) =>
        head([el('span', { className: 'font-semibold text-zinc-800' }, textOf(item.name)), textOf(item.issuer) && ` — ${textOf(item.issuer)}`, textOf(item.date) && ` (${textOf(item.date)})`, repositoryLink(item)], ''),
      );
    case 'languages':
      return el('div', { className: 'space-y-1' }, ...items.map((item) => el('div', { className: 'text-sm text-zinc-700' }, textOf(item.language), textOf(item.proficiency) && ` — ${textOf(item.proficiency)}`)));
    case 'qr_codes':
      return qrCodesNode(content, form);
    default:
      return list((item) => [
        head([el('span', { className: 'font-semibold text-zinc-800' }, textOf(item.title) || textOf(item.name)), textOf(item.subtitle) && ` — ${textOf(item.subtitle)}`], textOf(item.date)),
        rich(textOf(item.description), form, 'mt-1 text-sm text-zinc-600'),
      ]);
  }
}

function header(resume: ResumeInput, pi: PersonalInfo, labels: RenderLabels, form: RenderForm): MarkupNode {
  const avatar = textOf(pi.avatar);
  const avatarStyle = resume.themeConfig?.avatarStyle;
  const facts = FACT_FIELDS.map((field) => textOf(pi[field])).filter(Boolean);
  return el(
    'div',
    { className: 'mb-6 border-b-2 border-zinc-800 pb-5 text-center' },
    form === 'print'
      ? avatar && el('div', { className: 'mb-3 flex justify-center' }, avatarHtmlNode(avatar, 'circle', 64))
      : avatar && el('div', { className: 'mb-3 flex justify-center' }, avatarNode({ src: avatar, avatarStyle, size: 64 })),
    el('h1', { className: 'text-2xl font-bold text-zinc-900' }, textOf(pi.fullName) || labels.yourName),
    textOf(pi.jobTitle) && el('p', { className: 'mt-1 text-base text-zinc-600' }, textOf(pi.jobTitle)),
    form === 'print'
      ? facts.length > 0 && el('div', { className: 'mt-2 flex flex-wrap justify-center gap-x-4 gap-y-1 text-sm text-zinc-500' }, ...facts.map((fact) => el('span', null, fact)))
      : contactRowsNode(pi, { variant: 'default', align: 'center', className: 'mt-2' }),
  );
}

export function olderClassicNode(resume: ResumeInput, form: RenderForm): MarkupNode {
  const labels = labelsFor(resume.language);
  const pi = personalInfoOf(resume);
  return el(
    'div',
    { className: 'mx-auto max-w-[210mm] bg-white shadow-lg', style: { fontFamily: SANS_STACK } },
    header(resume, pi, labels, form),
    ...visibleSections(resume.sections).map((section) =>
      el(
        'div',
        { attrs: { 'data-section': section.id } },
        el('h2', { className: 'mb-3 border-b border-zinc-200 pb-1 text-sm font-bold uppercase tracking-wider text-zinc-800' }, section.title),
        body(section, labels, form),
      ),
    ),
  );
}

export function registerOlderClassic(): void {
  legacyTemplateBuilders.set(OLDER_CLASSIC_KEY, (resume) => toHtml(olderClassicNode(resume, 'print')));
  legacyTemplatePreviews.set(OLDER_CLASSIC_KEY, ({ resume }) => toReact(olderClassicNode(resume, 'preview')));
}
