// Whether a text reads like a job announcement, what a paste is missing, and the posting
// record of a pasted announcement.
import type { PostingRecord } from './records';
import { nonSpaceLength } from './text';
import { cutText } from '../lib/cutText';
import { fitsAsTitle, readPostingHeader } from './postingHeader';

export const dutyHeadings = [
  '岗位职责', '工作职责', '职责描述', '职位描述', '工作内容', '任职要求', '任职资格',
  '岗位要求', '职位要求', '招聘要求', '应聘条件', '招聘条件', '任职条件',
];
export const dutyVerbs = ['负责', '参与', '完成', '跟进', '推进', '维护', '搭建', '输出', '协助', '对接'];
// English postings head their sections and word their duties so; matched as whole words in any
// letter case.
export const englishDutyHeadings = ['responsibilities', 'requirements', 'qualifications', "what you'll do", 'what you will do', 'about the role'];
export const englishDutyVerbs = [
  'build', 'design', 'develop', 'maintain', 'own', 'lead', 'drive', 'collaborate', 'work with', 'support', 'deliver', 'implement', 'manage', 'partner',
];
export const siteChromeWords = ['首页', '登录', '注册', '关于我们', '联系我们', '版权所有', 'ICP备', '网站地图'];
export const postingShellWords = ['投递简历', '扫码快速投递', '公司规模', '所在地址'];

const shellTitle = /^.{2,40}[-_|－—]\s*\S{2,30}$/;
// The duty run holds no white space, so a failed try ends at the next blank.
const numberedDuty = /(?<=^|[\s。；;])\d{1,2}\s*[.、)）]\s*\S{9,}?[；;。]/g;

const wholeWords = (words: string[]) => words.map((word) => new RegExp(`\\b${word.replace("'", "['’]")}\\b`, 'i'));
const englishHeadingPatterns = wholeWords(englishDutyHeadings);
const englishVerbPatterns = wholeWords(englishDutyVerbs);

function countContained(text: string, words: string[]): number {
  return words.filter((word) => text.includes(word)).length;
}

function countMatched(text: string, patterns: RegExp[]): number {
  return patterns.filter((pattern) => pattern.test(text)).length;
}

export function hasDutyHeadings(text: string | null | undefined): boolean {
  const value = text ?? '';
  return dutyHeadings.some((heading) => value.includes(heading)) || englishHeadingPatterns.some((heading) => heading.test(value));
}

export function hasNumberedDuties(text: string | null | undefined): boolean {
  return ((text ?? '').match(numberedDuty) ?? []).length >= 3;
}

export function hasDutySentences(text: string | null | undefined): boolean {
  const lines = (text ?? '').split(/\r?\n/).map((line) => line.trim());
  const dutyLines = lines.filter(
    (line) => line.length >= 24 && (( /[。；;]$/.test(line) && countContained(line, dutyVerbs) >= 2) || (/[.;]$/.test(line) && countMatched(line, englishVerbPatterns) >= 2)),
  );
  return dutyLines.length >= 2;
}

export function looksLikePosting(text: string | null | undefined): boolean {
  return hasDutyHeadings(text) || hasNumberedDuties(text) || hasDutySentences(text);
}

export function isPostingShell(text: string | null | undefined, title: string | null | undefined): boolean {
  const value = text ?? '';
  return shellTitle.test((title ?? '').trim()) && !hasDutyHeadings(value) && countContained(value, postingShellWords) >= 2;
}

export function isHomeOrListPage(text: string | null | undefined, title: string | null | undefined): boolean {
  if (looksLikePosting(text) || isPostingShell(text, title)) return false;
  return countContained(text ?? '', siteChromeWords) >= 4;
}

export type BodyQuality = 'empty' | 'thin' | 'ok';

export function postingBodyQuality(text: string | null | undefined): BodyQuality {
  const value = (text ?? '').trim();
  const length = nonSpaceLength(value);
  if (length < 8) return 'empty';
  if (looksLikePosting(value)) return 'ok';
  return length < 120 ? 'thin' : 'ok';
}

export type PasteCheck = { ok: true } | { ok: false; warning: string };

export const pasteTooShortWarning = '公告内容太短，请粘贴更完整的岗位描述（建议包含职责和要求）。';
export const pasteNotPostingWarning = '这段文字里没看到「岗位职责」「任职要求」等内容，请确认粘贴的是岗位公告正文。';

export function checkPastedPosting(text: string | null | undefined): PasteCheck {
  const value = (text ?? '').trim();
  if (nonSpaceLength(value) < 8) return { ok: false, warning: pasteTooShortWarning };
  if (!looksLikePosting(value) && value.length < 300) return { ok: false, warning: pasteNotPostingWarning };
  return { ok: true };
}

// 32-bit FNV-1a over UTF-16 code units, so ids match for any text the interface holds.
export function fnv1aHex(text: string): string {
  let hash = 0x811c9dc5;
  for (let index = 0; index < text.length; index++) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash.toString(16).padStart(8, '0');
}

export interface ManualPostingFields {
  text?: string;
  title?: string;
  company?: string;
  city?: string;
  url?: string;
  salary?: string;
}

export function buildManualPosting(fields: ManualPostingFields): PostingRecord {
  const text = fields.text ?? '';
  const url = (fields.url ?? '').trim();
  const firstLine = text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .find((line) => line.length >= 2 && line.length <= 40);
  const titleLine = text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .find(fitsAsTitle);
  const typedTitle = (fields.title ?? '').trim();
  const header = readPostingHeader(text);
  // The same link, or the same title and opening text, always gives the same id, so storing a
  // paste twice updates one posting; the key keeps the opening line of at most 40 characters,
  // as stored pastes have it.
  const key = url !== '' ? url : `${typedTitle || firstLine || '未命名岗位'}::${cutText(text, 200)}`;
  return {
    id: `manual:${fnv1aHex(key)}`,
    title: typedTitle || header.title || titleLine || '未命名岗位',
    url,
    company: (fields.company ?? '').trim() || header.company,
    // The posting's own city line beats the city the paste is filed under.
    city: header.city || (fields.city ?? '').trim(),
    salary: (fields.salary ?? '').trim() || header.salary || '面议',
    tags: [],
    source: 'manual',
    sourceLabel: '手动粘贴',
    official: false,
  };
}
