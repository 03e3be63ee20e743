// A resume as a CommonMark document: one top heading with the name (else the title), the
// personal lines, then each visible section that has content in list order, with its entries
// as third-level headings. Lines that belong apart stay apart: the lines of one block end in
// hard breaks, and dates, descriptions, technologies and bullets are blocks of their own.

import type { Resume, ResumeSection } from '../records/document';
import {
  contentItems,
  dateRange,
  fieldText,
  fieldTexts,
  githubItemsAsProjects,
  joinSet,
  languageText,
  personalContactKeys,
  personalFactKeys,
  personalLinkTexts,
  qrItemsAsEntries,
  technologiesText,
  withLocation,
  type ContentRecord,
} from './contentFields';
import { markdownLink, markdownRichLine, markdownText, markdownValue } from './markdownText';

type Block = string[];

const BULLET_LINE = /^[-\u2013\u2022*]\s+(.*)$/;

function textLines(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

// Lines shown one under another in one paragraph.
function paragraph(lines: readonly string[]): Block[] {
  const kept = lines.filter((line) => line !== '');
  return kept.length === 0 ? [] : [kept.map((line, position) => (position < kept.length - 1 ? `${line}\\` : line))];
}

function bullets(items: readonly string[][]): Block[] {
  if (items.length === 0) return [];
  return [items.flatMap((lines) => lines.map((line, position) => (position === 0 ? `- ${line}` : `  ${line}`)).map((line, position, all) => (position < all.length - 1 ? `${line}\\` : line)))];
}

// A description in the resume's Markdown-lite: its bullet lines a list, the rest paragraphs.
function richText(text: string): Block[] {
  const blocks: Block[] = [];
  let plain: string[] = [];
  let listed: string[][] = [];
  const flush = () => {
    blocks.push(...paragraph(plain), ...bullets(listed));
    plain = [];
    listed = [];
  };
  for (const line of textLines(text)) {
    const bullet = BULLET_LINE.exec(line);
    if (bullet) {
      if (plain.length > 0) flush();
      listed.push([markdownRichLine(bullet[1]!)]);
    } else {
      if (listed.length > 0) flush();
      plain.push(markdownRichLine(line));
    }
  }
  flush();
  return blocks;
}

function heading(level: string, text: string): Block[] {
  return text === '' ? [] : [[`${level} ${text}`]];
}

function highlightBullets(item: ContentRecord): Block[] {
  return bullets(fieldTexts(item, 'highlights').map((highlight) => textLines(highlight).map(markdownRichLine)));
}

function technologies(item: ContentRecord): Block[] {
  return paragraph([markdownText(technologiesText(item))]);
}

function personalBlocks(content: ContentRecord): Block[] {
  const links = personalLinkTexts(content).map((text) => {
    const labelled = /^(.+?): (.+)$/.exec(text);
    return labelled ? `${markdownText(labelled[1]!)}: ${markdownValue(labelled[2]!)}` : markdownValue(text);
  });
  return paragraph([
    markdownText(fieldText(content, 'jobTitle')),
    markdownText(joinSet(content, personalFactKeys, ' · ')),
    markdownText(joinSet(content, personalContactKeys, ' · ')),
    ...links,
  ]);
}

function workBlocks(item: ContentRecord): Block[] {
  return [
    ...heading('###', markdownText(joinSet(item, ['position', 'company'], ' @ '))),
    ...paragraph([markdownText(withLocation(dateRange(item), item))]),
    ...richText(fieldText(item, 'description')),
    ...technologies(item),
    ...highlightBullets(item),
  ];
}

function educationBlocks(item: ContentRecord): Block[] {
  const field = fieldText(item, 'field');
  const degree = [fieldText(item, 'degree'), field === '' ? '' : `in ${field}`].filter((part) => part !== '').join(' ');
  const title = [degree, fieldText(item, 'institution')].filter((part) => part !== '').join(' · ');
  const gpa = fieldText(item, 'gpa');
  return [
    ...heading('###', markdownText(title)),
    ...paragraph([markdownText(withLocation(dateRange(item), item)), markdownText(gpa === '' ? '' : `GPA: ${gpa}`)]),
    ...highlightBullets(item),
  ];
}

function skillBlocks(category: ContentRecord): Block[] {
  return [...heading('###', markdownText(fieldText(category, 'name'))), ...bullets(fieldTexts(category, 'skills').map((skill) => [markdownText(skill)]))];
}

function projectBlocks(item: ContentRecord): Block[] {
  const name = fieldText(item, 'name');
  const url = fieldText(item, 'url');
  const start = fieldText(item, 'startDate');
  const end = fieldText(item, 'endDate');
  const title = url === '' ? markdownText(name) : markdownLink(name === '' ? url : name, url);
  return [
    ...heading('###', title),
    ...paragraph([markdownText(start === '' && end === '' ? '' : end === '' ? start : `${start} - ${end}`)]),
    ...richText(fieldText(item, 'description')),
    ...technologies(item),
    ...highlightBullets(item),
  ];
}

function certificationLine(item: ContentRecord): string[] {
  const issuer = fieldText(item, 'issuer');
  const date = fieldText(item, 'date');
  const url = fieldText(item, 'url');
  const text = markdownText(`${fieldText(item, 'name')}${issuer === '' ? '' : `, ${issuer}`}${date === '' ? '' : ` (${date})`}`);
  return [url === '' ? text : `${text} ${markdownValue(url)}`];
}

function languageLine(item: ContentRecord): string[] {
  return [markdownText(languageText(item))];
}

function otherBlocks(item: ContentRecord): Block[] {
  return [
    ...heading('###', markdownText(joinSet(item, ['title', 'subtitle'], ' · '))),
    ...paragraph([markdownValue(fieldText(item, 'date'))]),
    ...richText(fieldText(item, 'description')),
  ];
}

function sectionBody(section: ResumeSection): Block[] {
  const content = section.content;
  switch (section.type) {
    case 'summary':
      return richText(fieldText(content, 'text'));
    case 'work_experience':
      return contentItems(content).flatMap(workBlocks);
    case 'education':
      return contentItems(content).flatMap(educationBlocks);
    case 'skills':
      return contentItems(content, 'categories').flatMap(skillBlocks);
    case 'projects':
      return contentItems(content).flatMap(projectBlocks);
    case 'github':
      return githubItemsAsProjects(content).flatMap(projectBlocks);
    case 'qr_codes':
      return qrItemsAsEntries(content).flatMap(otherBlocks);
    case 'certifications':
      return bullets(contentItems(content).map(certificationLine));
    case 'languages':
      return bullets(contentItems(content).map(languageLine));
    default:
      return contentItems(content).flatMap(otherBlocks);
  }
}

// A section without content has no heading either.
function sectionBlocks(section: ResumeSection): Block[] {
  if (section.type === 'personal_info') return personalBlocks(section.content);
  const body = sectionBody(section);
  return body.length === 0 ? [] : [[`## ${markdownText(section.title.trim())}`], ...body];
}

function topHeading(resume: Resume, visible: readonly ResumeSection[]): string {
  const personal = visible.find((section) => section.type === 'personal_info');
  const name = personal ? fieldText(personal.content, 'fullName') : '';
  const title = resume.title.trim();
  return markdownText(name !== '' ? name : title === '' ? 'Resume' : title);
}

export function resumeToMarkdown(resume: Resume): string {
  const visible = resume.sections.filter((section) => section.visible === true);
  const blocks = [[`# ${topHeading(resume, visible)}`], ...visible.flatMap(sectionBlocks)];
  return `${blocks.map((block) => block.join('\n')).join('\n\n')}\n`;
}
