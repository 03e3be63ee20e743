// A resume as plain text: the personal lines first, then each visible section under a
// "== title ==" line, entries as dashes with indented details. Multi-line texts keep their
// lines, each indented under its entry.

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

function line(text: string): string[] {
  return text === '' ? [] : [text];
}

// Every line of a multi-line text under its entry, not only the first.
function indented(text: string, first: string, rest: string): string[] {
  return text === '' ? [] : text.split('\n').map((part, position) => `${position === 0 ? first : rest}${part}`);
}

function detail(text: string): string[] {
  return indented(text, '  ', '  ');
}

function highlightLines(item: ContentRecord): string[] {
  return fieldTexts(item, 'highlights').flatMap((highlight) => indented(highlight, '  * ', '    '));
}

function joinParts(parts: readonly string[], separator: string): string {
  return parts.filter((part) => part !== '').join(separator);
}

function personalLines(content: ContentRecord): string[] {
  return [
    ...line(fieldText(content, 'fullName')),
    ...line(fieldText(content, 'jobTitle')),
    ...line(joinSet(content, personalFactKeys, ' | ')),
    ...line(joinSet(content, personalContactKeys, ' | ')),
    ...personalLinkTexts(content),
    '',
  ];
}

function workLines(item: ContentRecord): string[] {
  return [
    `- ${joinSet(item, ['position', 'company'], ' at ')}`,
    ...detail(withLocation(dateRange(item), item)),
    ...detail(fieldText(item, 'description')),
    ...detail(technologiesText(item)),
    ...highlightLines(item),
  ];
}

function educationLines(item: ContentRecord): string[] {
  const degree = joinSet(item, ['degree', 'field'], ' in ');
  const gpa = fieldText(item, 'gpa');
  return [
    `- ${joinParts([degree, fieldText(item, 'institution')], ', ')}`,
    ...detail(withLocation(dateRange(item), item)),
    ...detail(gpa === '' ? '' : `GPA: ${gpa}`),
    ...highlightLines(item),
  ];
}

function projectLines(item: ContentRecord): string[] {
  const url = fieldText(item, 'url');
  const start = fieldText(item, 'startDate');
  const end = fieldText(item, 'endDate');
  return [
    `- ${fieldText(item, 'name')}${url === '' ? '' : ` (${url})`}`,
    ...detail(start === '' ? '' : `${start}${end === '' ? '' : ` - ${end}`}`),
    ...detail(fieldText(item, 'description')),
    ...detail(technologiesText(item)),
    ...highlightLines(item),
  ];
}

function certificationLine(item: ContentRecord): string {
  const issuer = fieldText(item, 'issuer');
  const date = fieldText(item, 'date');
  const url = fieldText(item, 'url');
  return `- ${fieldText(item, 'name')}${issuer === '' ? '' : `, ${issuer}`}${date === '' ? '' : ` (${date})`}${url === '' ? '' : ` ${url}`}`;
}

function otherLines(item: ContentRecord): string[] {
  const subtitle = fieldText(item, 'subtitle');
  return [
    `- ${fieldText(item, 'title')}${subtitle === '' ? '' : ` - ${subtitle}`}`,
    ...detail(fieldText(item, 'date')),
    ...detail(fieldText(item, 'description')),
  ];
}

function sectionBody(section: ResumeSection): string[] {
  const content = section.content;
  switch (section.type) {
    case 'summary':
      return line(fieldText(content, 'text'));
    case 'work_experience':
      return contentItems(content).flatMap(workLines);
    case 'education':
      return contentItems(content).flatMap(educationLines);
    case 'skills':
      return contentItems(content, 'categories').map(
        (category) => `- ${fieldText(category, 'name')}: ${fieldTexts(category, 'skills').join(', ')}`,
      );
    case 'projects':
      return contentItems(content).flatMap(projectLines);
    case 'github':
      return githubItemsAsProjects(content).flatMap(projectLines);
    case 'qr_codes':
      return qrItemsAsEntries(content).flatMap(otherLines);
    case 'certifications':
      return contentItems(content).map(certificationLine);
    case 'languages':
      return contentItems(content).map((item) => `- ${languageText(item)}`);
    default:
      return contentItems(content).flatMap(otherLines);
  }
}

// A section without content has no heading either, as in the Markdown export.
function sectionLines(section: ResumeSection): string[] {
  if (section.type === 'personal_info') return personalLines(section.content);
  const body = sectionBody(section);
  return body.length === 0 ? [] : [`== ${section.title} ==`, ...body, ''];
}

export function resumeToPlainText(resume: Resume): string {
  return resume.sections
    .filter((section) => section.visible === true)
    .flatMap(sectionLines)
    .join('\n');
}
