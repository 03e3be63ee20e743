// The anonymised copy of a resume that every export format receives when the user asks for it:
// personal fields, contact details, names of the person, employers and schools, e-mail
// addresses, private links and phone numbers become asterisks, in fields and inside any text.
// Public repository links and date ranges stay readable so the resume can still be reviewed.

import type { Resume, ResumeSection } from '../records/document';
import { isContentRecord, type ContentRecord } from './contentFields';
import { replaceNames } from './nameMatch';

const MIN_MASK = 4;
const MAX_MASK = 12;

function asterisks(count: number): string {
  return '*'.repeat(Math.min(MAX_MASK, Math.max(MIN_MASK, count)));
}

export function maskText(text: string): string {
  return asterisks([...text].length);
}

export function maskDigits(text: string): string {
  return asterisks((text.match(/\d/g) ?? []).length);
}

const PUBLIC_REPOSITORY_HOSTS = new Set(['github.com', 'gitee.com', 'gitlab.com', 'bitbucket.org', 'sourceforge.net']);

// A link to a public repository (an owner and a project on a code host) is part of the work
// shown; any other link can lead to the person.
export function maskLink(text: string): string {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return maskText(text);
  }
  const host = url.hostname.toLowerCase().replace(/^www\./, '');
  const segments = url.pathname.split('/').filter((segment) => segment !== '');
  return PUBLIC_REPOSITORY_HOSTS.has(host) && segments.length >= 2 ? text : maskText(text);
}

function setText(value: unknown): string | null {
  if (typeof value === 'string') return value.trim() === '' ? null : value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return null;
}

function sectionsOfType(resume: Resume, type: string): ResumeSection[] {
  return resume.sections.filter((section) => section.type === type);
}

function itemsOf(content: ContentRecord): ContentRecord[] {
  return Array.isArray(content.items) ? content.items.filter(isContentRecord) : [];
}

// A name is written whole, by one of its scripts ("Lin Wei" or "林伟" of "Lin Wei 林伟"), by
// one of its words ("Wei" in "Dear Wei") or by a part of a hyphenated word ("Anne" of
// "Anne-Marie"): each of them names the person.
function nameParts(fullName: unknown): string[] {
  if (typeof fullName !== 'string') return [];
  const scripts = fullName.match(/[\p{Script=Han}]+|[^\p{Script=Han}]+/gu) ?? [];
  const words = fullName.split(/[\s·・.,，]+/u);
  const hyphenated = words.flatMap((word) => word.split(/\p{Pd}+/u));
  return [fullName, ...scripts, ...words, ...hyphenated].map((part) => part.trim());
}

export function collectMaskNames(resume: Resume): string[] {
  const candidates: unknown[] = [resume.targetCompany];
  for (const section of sectionsOfType(resume, 'personal_info')) {
    candidates.push(...nameParts(section.content.fullName), section.content.wechat);
  }
  for (const section of sectionsOfType(resume, 'work_experience')) {
    candidates.push(...itemsOf(section.content).map((item) => item.company));
  }
  for (const section of sectionsOfType(resume, 'education')) {
    candidates.push(...itemsOf(section.content).map((item) => item.institution));
  }
  const names = new Set<string>();
  for (const candidate of candidates) {
    if (typeof candidate !== 'string') continue;
    const name = candidate.trim();
    if ([...name].length >= 2) names.add(name);
  }
  return [...names].sort((first, second) => second.length - first.length);
}

const EMAIL = /[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g;
const LINK = /https?:\/\/[^\s)）\]}>"']+/gi;
const PHONE = /\+?\d[\d\s().-]{7,}\d/g;

// Dates and date ranges (2019.09 - 2023.06, 2019-2023, 2020/01/15) hold as many digits as a
// phone number but are what a reviewer needs to read. A date glued to more digits (138-2019-0912)
// is not one, so phone numbers written with a year-like group are still masked.
const DATE = String.raw`(?:19|20)\d{2}(?:[./-](?:1[0-2]|0?[1-9])(?:[./-](?:3[01]|[12]\d|0?[1-9]))?)?`;
const DATED_MONTH = String.raw`(?:19|20)\d{2}[./-](?:1[0-2]|0?[1-9])(?:[./-](?:3[01]|[12]\d|0?[1-9]))?`;
const DATE_OR_RANGE = new RegExp(String.raw`(?<!\d[-./]?)(?:${DATE}\s*[-~–—]\s*${DATE}|${DATED_MONTH})(?![-./]?\d)`, 'g');

function maskPhoneRuns(text: string): string {
  return text.replace(PHONE, (run) => ((run.match(/\d/g) ?? []).length >= 8 ? maskDigits(run) : run));
}

function maskPhoneNumbers(text: string): string {
  let masked = '';
  let last = 0;
  for (const date of text.matchAll(DATE_OR_RANGE)) {
    masked += maskPhoneRuns(text.slice(last, date.index)) + date[0];
    last = date.index + date[0].length;
  }
  return masked + maskPhoneRuns(text.slice(last));
}

// E-mail addresses and links go first, so a name inside them cannot leave the rest of the
// address readable; names match in every form that nameMatch.ts finds.
export function maskInlineText(text: string, names: readonly string[]): string {
  const masked = text.replace(EMAIL, (address) => maskText(address)).replace(LINK, (link) => maskLink(link));
  return maskPhoneNumbers(replaceNames(masked, names, maskText));
}

// Entry ids are made by the program, not the person; a QR entry's id ("qr-" and a time in
// milliseconds) would otherwise read as a phone number and leave every entry with the same id.
function maskStrings(value: unknown, names: readonly string[]): unknown {
  if (typeof value === 'string') return maskInlineText(value, names);
  if (Array.isArray(value)) return value.map((element) => maskStrings(element, names));
  if (isContentRecord(value)) {
    return Object.fromEntries(
      Object.entries(value).map(([key, element]) => [key, key === 'id' ? element : maskStrings(element, names)]),
    );
  }
  return value;
}

function maskField(record: ContentRecord, key: string, mask: (text: string) => string, emptyWhenUnset = false): void {
  const text = setText(record[key]);
  if (text !== null) record[key] = mask(text);
  else if (emptyWhenUnset) record[key] = '';
}

// Identity, contact and demographic fields; professional facts (experience, education level,
// availability, expected salary) stay for the reviewer.
const MASKED_PERSONAL_FIELDS = [
  'fullName',
  'wechat',
  'website',
  'linkedin',
  'github',
  'location',
  'age',
  'gender',
  'politicalStatus',
  'ethnicity',
  'hometown',
  'maritalStatus',
];

function maskPersonalInfo(content: ContentRecord): void {
  for (const key of MASKED_PERSONAL_FIELDS) maskField(content, key, maskText);
  maskField(content, 'email', maskText, true);
  maskField(content, 'phone', maskDigits, true);
  if (Array.isArray(content.customLinks)) {
    content.customLinks = content.customLinks.filter(isContentRecord).map((link) => ({
      label: link.label,
      url: typeof link.url === 'string' ? maskLink(link.url) : link.url,
    }));
  }
  delete content.avatar;
}

function maskItemFields(content: ContentRecord, key: string, mask: (text: string) => string): void {
  for (const item of itemsOf(content)) maskField(item, key, mask);
}

function maskSectionFields(type: string, content: ContentRecord): void {
  switch (type) {
    case 'personal_info':
      maskPersonalInfo(content);
      break;
    case 'work_experience':
      maskItemFields(content, 'company', maskText);
      break;
    case 'education':
      maskItemFields(content, 'institution', maskText);
      break;
    case 'projects':
      maskItemFields(content, 'url', maskLink);
      break;
    case 'github':
      maskItemFields(content, 'repoUrl', maskLink);
      break;
    case 'qr_codes':
      maskItemFields(content, 'url', maskText);
      // Codes drawn earlier still encode the real links; printing draws them again.
      delete content._qrSvgs;
      break;
  }
}

export function anonymizeResume(resume: Resume): Resume {
  const copy = structuredClone(resume);
  const names = collectMaskNames(copy);
  return {
    ...copy,
    title: maskInlineText(copy.title, names),
    targetJobTitle: copy.targetJobTitle === null ? null : maskInlineText(copy.targetJobTitle, names),
    targetCompany: setText(copy.targetCompany) === null ? copy.targetCompany : maskText(copy.targetCompany ?? ''),
    sections: copy.sections.map((section) => {
      const content = isContentRecord(section.content) ? section.content : {};
      maskSectionFields(section.type, content);
      // A section title is the user's own text too, and every format prints it.
      return { ...section, title: maskInlineText(section.title, names), content: maskStrings(content, names) as ContentRecord };
    }),
  };
}
