// The plain template for campus recruitment: a large name with the photo at the right, one
// detail line of personal facts divided by thin grey bars (breaking after the fifth), and
// headings over a grey rule; company before position, highlights as one text.
import { iconNode, type IconName } from '../icons';
import { el, type MarkupNode } from '../markup';
import type { PersonalInfo, RenderResume } from '../types';
import { recordsOf, textOf } from '../values';
import { defineTemplateModule, type RenderForm } from './defineModule';
import { contextFor, pageRoot, photoOf, sectionBlocks, type Look } from './memberParts';
import { SANS_STACK } from '../theme/fontStacks';

const FONT = SANS_STACK;
const NAME = '#111111';
const HEADING = '#202124';
const TEXT = '#3c4043';

export function isChineseLanguage(language: string): boolean {
  return language.startsWith('zh');
}

export interface DetailEntry {
  text: string;
  icon?: IconName;
}

type DetailField = [keyof PersonalInfo, { zh: string; en: string } | null, IconName?];

const detailFields: DetailField[] = [
  ['gender', null],
  ['age', { zh: '生日', en: '' }],
  ['location', null],
  ['phone', null, 'phone'],
  ['email', null, 'mail'],
  ['availability', null],
  ['yearsOfExperience', null],
  ['jobTitle', { zh: '求职意向', en: 'Target Role' }],
  ['expectedSalary', { zh: '期望薪资', en: 'Expected Salary' }],
  ['wechat', { zh: '微信', en: 'WeChat' }],
  ['hometown', { zh: '籍贯', en: 'Hometown' }],
  ['politicalStatus', { zh: '政治面貌', en: 'Political Status' }],
  ['educationLevel', { zh: '最高学历', en: 'Education' }],
  ['ethnicity', { zh: '民族', en: 'Ethnicity' }],
  ['maritalStatus', { zh: '婚姻状况', en: 'Marital status' }],
  ['website', { zh: '个人网站', en: 'Website' }],
  ['linkedin', { zh: 'LinkedIn', en: 'LinkedIn' }],
  ['github', { zh: 'GitHub', en: 'GitHub' }],
];

// The facts of the detail line, each with its label in the resume's language.
export function recruitDetails(pi: PersonalInfo, language: string): DetailEntry[] {
  const chinese = isChineseLanguage(language);
  const labelled = (label: string, value: string) => (label ? `${label}${chinese ? '：' : ': '}${value}` : value);
  const entries: DetailEntry[] = detailFields.flatMap(([field, label, icon]) => {
    const value = textOf(pi[field]);
    if (!value) return [];
    return [{ text: labelled(label ? (chinese ? label.zh : label.en) : '', value), icon }];
  });
  for (const link of recordsOf(pi.customLinks)) {
    const label = textOf(link.label);
    const url = textOf(link.url);
    if (label && url) entries.push({ text: labelled(label, url) });
  }
  return entries;
}

function detailLine(entries: DetailEntry[]): MarkupNode {
  if (entries.length === 0) return null;
  const bar = el('span', { className: 'mx-2.5 inline-block', style: { width: '1px', height: '13px', background: '#c7cacd' } });
  const entryNode = (entry: DetailEntry) => el('span', { className: 'inline-flex items-center gap-1' }, entry.icon && iconNode(entry.icon, 13, TEXT), el('span', null, entry.text));
  const line = (part: DetailEntry[]) =>
    el('div', { className: 'flex flex-wrap items-center', style: { color: TEXT, fontSize: '14px' } }, ...part.flatMap((entry, index) => [index > 0 && bar, entryNode(entry)]));
  return el('div', { className: 'mt-3 space-y-1' }, line(entries.slice(0, 5)), entries.length > 5 && line(entries.slice(5)));
}

function skillsEndingIn(nameSuffix: string): Look['skills'] {
  return { kind: 'joined', joiner: ' / ', nameSuffix, nameClass: 'font-bold', nameStyle: { color: HEADING } };
}

const look: Look = {
  dates: { separator: '-', bareStart: 'drop', openEducation: true, openProjects: true },
  company: { kind: 'companyFirst' },
  tech: { kind: 'line', joiner: ' / ', className: 'mt-1 text-sm' },
  skills: skillsEndingIn('：'),
  certifications: { kind: 'lines', issuerJoin: ' · ', dateJoin: ' · ' },
  languages: { layout: 'stack', joiner: ' · ' },
  highlightsAsText: true,
  titleClass: 'text-sm font-bold',
  titleStyle: { color: HEADING },
  subClass: 'text-sm',
  subStyle: { color: TEXT },
  dateClass: 'shrink-0 text-sm',
  dateStyle: { color: TEXT },
  textClass: 'text-sm',
  listClass: 'space-y-3',
};

// The skill group's name ends in the colon of the resume's language.
function lookFor(chinese: boolean): Look {
  return chinese ? look : { ...look, skills: skillsEndingIn(':') };
}

export function recruitNode(resume: RenderResume, form: RenderForm): MarkupNode {
  const chinese = isChineseLanguage(resume.language);
  const ctx = contextFor(resume, form, lookFor(chinese));
  const name = textOf(resume.personalInfo.fullName) || (chinese ? '你的姓名' : 'Your Name');
  return pageRoot(
    FONT,
    [
      el(
        'div',
        { className: 'mb-5 flex items-start justify-between gap-6' },
        el('div', { className: 'min-w-0' }, el('h1', { className: 'font-bold', style: { color: NAME, fontSize: '34px' } }, name), detailLine(recruitDetails(resume.personalInfo, resume.language))),
        photoOf(ctx, 80),
      ),
      ...sectionBlocks(ctx, (section) => el('div', { className: 'mb-2 pb-1', style: { borderBottom: '1.5px solid #d8dadd' } }, el('h2', { className: 'font-bold', style: { color: HEADING, fontSize: '20px' } }, section.title))),
    ],
    { style: { color: TEXT } },
  );
}

export const recruitTemplate = defineTemplateModule('recruit', 'Plain', recruitNode);
