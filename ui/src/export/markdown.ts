// A resume as a Markdown document: the title, then each visible section in list order with its
// entries as third-level headings, date lines, text lines and bullets.

import type { Resume, ResumeSection } from '../records/document';
import {
  contentItems,
  dateRange,
  fieldText,
  fieldTexts,
  githubItemsAsProjects,
  joinSet,
  personalContactKeys,
  personalFactKeys,
  personalLinkTexts,
  qrItemsAsEntries,
  technologiesText,
  withLocation,
  type ContentRecord,
} from './contentFields';

function textLines(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

function bullet(text: string): string[] {
  return textLines(text).map((line, position) => (position === 0 ? `- ${line}` : `  ${line}`));
}

function heading(level: string, text: string): string[] {
  return text === '' ? [] : [`${level} ${text}`];
}

function line(text: string): string[] {
  return text === '' ? [] : [text];
}

function highlightBullets(item: ContentRecord): string[] {
  return fieldTexts(item, 'highlights').flatMap(bullet);
}

function personalLines(content: ContentRecord): string[] {
  return [
    ...heading('##', fieldText(content, 'fullName')),
    ...line(fieldText(content, 'jobTitle')),
    ...line(joinSet(content, personalFactKeys, ' · ')),
    ...line(joinSet(content, personalContactKeys, ' · ')),
    ...personalLinkTexts(content),
    '',
  ];
}

function workLines(item: ContentRecord): string[] {
  return [
    ...heading('###', joinSet(item, ['position', 'company'], ' @ ')),
    ...line(withLocation(dateRange(item), item)),
    ...textLines(fieldText(item, 'description')),
    ...line(technologiesText(item)),
    ...highlightBullets(item),
    '',
  ];
}

function educationLines(item: ContentRecord): string[] {
  const field = fieldText(item, 'field');
  const title = [fieldText(item, 'degree'), field === '' ? '' : `in ${field}`, fieldText(item, 'institution')]
    .filter((part) => part !== '')
    .join(' · ');
  const gpa = fieldText(item, 'gpa');
  return [
    ...heading('###', title),
    ...line(withLocation(dateRange(item), item)),
    ...line(gpa === '' ? '' : `GPA: ${gpa}`),
    ...highlightBullets(item),
    '',
  ];
}

function skillLines(category: ContentRecord): string[] {
  return [...heading('###', fieldText(category, 'name')), ...fieldTexts(category, 'skills').map((skill) => `- ${skill}`), ''];
}

function projectLines(item: ContentRecord): string[] {
  const name = fieldText(item, 'name');
  const url = fieldText(item, 'url');
  const start = fieldText(item, 'startDate');
  const end = fieldText(item, 'endDate');
  return [
    ...heading('###', url === '' ? name : `[${name}](${url})`),
    ...line(start === '' && end === '' ? '' : end === '' ? start : `${start} - ${end}`),
    ...textLines(fieldText(item, 'description')),
    ...line(technologiesText(item)),
    ...highlightBullets(item),
    '',
  ];
}

function certificationLine(item: ContentRecord): string {
  const issuer = fieldText(item, 'issuer');
  const date = fieldText(item, 'date');
  return `- ${fieldText(item, 'name')}${issuer === '' ? '' : `, ${issuer}`}${date === '' ? '' : ` (${date})`}`;
}

function otherLines(item: ContentRecord): string[] {
  return [
    ...heading('###', joinSet(item, ['title', 'subtitle'], ' · ')),
    ...line(fieldText(item, 'date')),
    ...textLines(fieldText(item, 'description')),
    '',
  ];
}

function sectionLines(section: ResumeSection): string[] {
  const content = section.content;
  if (section.type === 'personal_info') return personalLines(content);
  const title = `## ${section.title}`;
  switch (section.type) {
    case 'summary':
      return [title, ...textLines(fieldText(content, 'text')), ''];
    case 'work_experience':
      return [title, ...contentItems(content).flatMap(workLines)];
    case 'education':
      return [title, ...contentItems(content).flatMap(educationLines)];
    case 'skills':
      return [title, ...contentItems(content, 'categories').flatMap(skillLines)];
    case 'projects':
      return [title, ...contentItems(content).flatMap(projectLines)];
    case 'github':
      return [title, ...githubItemsAsProjects(content).flatMap(projectLines)];
    case 'qr_codes':
      return [title, ...qrItemsAsEntries(content).flatMap(otherLines)];
    case 'certifications':
      return [title, ...contentItems(content).map(certificationLine), ''];
    case 'languages':
      return [title, ...contentItems(content).map((item) => `- ${fieldText(item, 'language')}: ${fieldText(item, 'proficiency')}`), ''];
    default:
      return [title, ...contentItems(content).flatMap(otherLines)];
  }
}

export function resumeToMarkdown(resume: Resume): string {
  const title = resume.title.trim() === '' ? 'Resume' : resume.title;
  const lines = [`# ${title}`, '', ...resume.sections.filter((section) => section.visible === true).flatMap(sectionLines)];
  return `${lines.join('\n').trim()}\n`;
}
