// Plain text from an HTML page, and whether a fetched page is a usable job announcement.
// Every step scans forward with indexOf or a pattern that cannot backtrack, and builds its
// result from pieces joined once, so a page of several megabytes costs one pass per step.
import { loginPageFor } from './jobLinks';
import { jobSites, type JobSitesConfig } from './jobSites';
import { copyByHandAdvice } from './jobLinks';
import { hasDutyHeadings, isHomeOrListPage, isPostingShell, looksLikePosting } from './postingText';
import { cutText } from '../lib/cutText';
import { nonSpaceLength } from './text';

export class JdFetchError extends Error {
  readonly manualOnly: boolean;
  readonly loginUrl?: string;

  constructor(message: string, options: { manualOnly?: boolean; loginUrl?: string } = {}) {
    super(message);
    this.name = 'JdFetchError';
    this.manualOnly = options.manualOnly ?? false;
    if (options.loginUrl) this.loginUrl = options.loginUrl;
  }
}

const REMOVED_ELEMENTS = ['script', 'style', 'noscript', 'svg', 'iframe', 'head', 'template'];
const BLOCK_TAGS = new Set([
  'p', 'div', 'br', 'li', 'ul', 'ol', 'tr', 'td', 'th', 'table', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6',
  'section', 'article', 'header', 'footer', 'blockquote', 'pre', 'dd', 'dt', 'dl', 'figure',
  'figcaption', 'nav', 'aside', 'main', 'hr',
]);
const RISK_NOTICE_WORDS = ['招聘信息真伪', '求职诈骗', '违规招聘', '风险提示', '合法求职', '切勿泄露', '平台不对', '跳转至第三方'];
const CLOSED_POSTING_PHRASES = [
  '该职位已暂停招聘', '职位已暂停招聘', '该职位已关闭', '职位已关闭', '该职位已下线', '已停止招聘', '该职位不存在或已删除', '职位已过期',
];
const VERIFICATION_WORDS = ['security verification', '安全验证', '滑动验证', '人机验证', 'captcha'];
const VERIFICATION_PHRASES = ['输入验证码', '完成验证码', '验证码验证'];
const RATE_LIMIT_PHRASES = ['访问过于频繁', '请求过于频繁', 'too many requests', 'rate limit exceeded'];
const LOGIN_WALL = /请先登录|登录后(?:才能|方可|即可|继续)?(?:查看|阅读|访问)|(?:sign|log) in to (?:view|read|continue)/;

// Lower-cases ASCII letters only, so every index in the copy is the same index in the original.
function asciiLower(text: string): string {
  return text.replace(/[A-Z]+/g, (letters) => letters.toLowerCase());
}

// The white space of /\s/, tested on a code unit: no one-character string per test.
function isSpaceCode(code: number): boolean {
  return code === 32 || (code >= 9 && code <= 13) || code === 0xa0 || code === 0x3000 || code === 0xfeff || (code >= 0x2000 && code <= 0x200a) || code === 0x1680 || code === 0x2028 || code === 0x2029 || code === 0x202f || code === 0x205f;
}

function isNameCode(code: number): boolean {
  return (code >= 97 && code <= 122) || (code >= 48 && code <= 57);
}

function isTagEndAt(text: string, at: number): boolean {
  if (at >= text.length) return true;
  const code = text.charCodeAt(at);
  return code === 62 || code === 47 || isSpaceCode(code);
}

// The end (after ">") of a closing tag `</name>` starting at `at`, or -1.
function closingTagEnd(lower: string, at: number, name: string): number {
  if (!lower.startsWith(`</${name}`, at)) return -1;
  let index = at + 2 + name.length;
  while (index < lower.length && isSpaceCode(lower.charCodeAt(index))) index++;
  return lower.charCodeAt(index) === 62 ? index + 1 : -1;
}

// The first closing tag of `name` at or after `from`: start and end, or null.
function findClosingTag(lower: string, name: string, from: number): [number, number] | null {
  for (let at = lower.indexOf(`</${name}`, from); at >= 0; at = lower.indexOf(`</${name}`, at + 1)) {
    const end = closingTagEnd(lower, at, name);
    if (end >= 0) return [at, end];
  }
  return null;
}

// The first opening tag `<name` at or after `from`, or -1.
function findOpeningTag(lower: string, name: string, from: number): number {
  for (let at = lower.indexOf(`<${name}`, from); at >= 0; at = lower.indexOf(`<${name}`, at + 1)) {
    if (isTagEndAt(lower, at + 1 + name.length)) return at;
  }
  return -1;
}

function removeComments(html: string): string {
  const parts: string[] = [];
  let position = 0;
  for (let start = html.indexOf('<!--'); start >= 0; start = html.indexOf('<!--', position)) {
    const end = html.indexOf('-->', start + 4);
    if (end < 0) break;
    parts.push(html.slice(position, start), ' ');
    position = end + 3;
  }
  parts.push(html.slice(position));
  return parts.join('');
}

const REMOVED_OPENING = new RegExp(`<(${REMOVED_ELEMENTS.join('|')})(?=[\\s/>]|$)`, 'gi');
const REMOVED_CLOSING = new Map(REMOVED_ELEMENTS.map((name) => [name, new RegExp(`</${name}\\s*>`, 'gi')]));

// Patterns that ignore letter case read the page as it is: no lower-cased copy of it is needed.
function removeElements(html: string): string {
  // The next closing tag of each name; once a name has none left, later openings keep theirs.
  const nextClose = new Map<string, [number, number] | null>();
  const closeAfter = (name: string, from: number) => {
    const known = nextClose.get(name);
    if (known === null) return null;
    if (known && known[0] >= from) return known;
    const closing = REMOVED_CLOSING.get(name)!;
    closing.lastIndex = from;
    const match = closing.exec(html);
    const found: [number, number] | null = match ? [match.index, match.index + match[0].length] : null;
    nextClose.set(name, found);
    return found;
  };
  const parts: string[] = [];
  let position = 0;
  const opening = new RegExp(REMOVED_OPENING);
  for (let match = opening.exec(html); match; match = opening.exec(html)) {
    const name = match[1]!.toLowerCase();
    const close = closeAfter(name, match.index + 1 + name.length);
    if (!close) {
      opening.lastIndex = match.index + 1;
      continue;
    }
    parts.push(html.slice(position, match.index), ' ');
    position = close[1];
    opening.lastIndex = position;
  }
  parts.push(html.slice(position));
  return parts.join('');
}

// A block tag's name right after its "<" (and "/"), as a sticky pattern: testing it at every tag
// allocates nothing.
const BLOCK_TAG_NAME = new RegExp(`/?(?:${[...BLOCK_TAGS].join('|')})(?=[\\s/>]|$)`, 'iy');

function isBlockTag(html: string, at: number): boolean {
  BLOCK_TAG_NAME.lastIndex = at + 1;
  return BLOCK_TAG_NAME.test(html);
}

function isAsciiLetterCode(code: number): boolean {
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}

// HTML's own rule: "<" opens markup only before a letter, "/", "!" or "?"; anywhere else it is
// text, as in "薪资 <5k" or "年限<5".
function opensMarkup(html: string, at: number): boolean {
  const next = html.charCodeAt(at + 1);
  if (isAsciiLetterCode(next) || next === 33 || next === 63) return true;
  return next === 47 && at + 2 < html.length;
}

// The stand-ins of tags that follow each other gather into one piece, so a page made mostly
// of markup costs a piece per stretch of text rather than two per tag. Text read as lines needs
// no more than one stand-in for such a run: a line break when a block tag is among them, a
// space otherwise, since lines are trimmed, runs of spaces folded and empty lines dropped.
function replaceTags(html: string, asLines = false): string {
  const parts: string[] = [];
  let position = 0;
  let standIns = '';
  for (let at = html.indexOf('<'); at >= 0; at = html.indexOf('<', Math.max(position, at + 1))) {
    if (!opensMarkup(html, at)) continue;
    const end = html.indexOf('>', at + 1);
    if (end < 0) break;
    if (at > position) {
      parts.push(standIns, html.slice(position, at));
      standIns = '';
    }
    const standIn = isBlockTag(html, at) ? '\n' : ' ';
    if (!asLines) standIns += standIn;
    else if (standIns !== '\n') standIns = standIn;
    position = end + 1;
  }
  parts.push(standIns, html.slice(position));
  return parts.join('');
}

const ENTITIES: Record<string, string> = { '&nbsp;': ' ', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'", '&apos;': "'", '&amp;': '&' };

// One pass: no entity can overlap another, and no replacement forms a new one, so this equals
// replacing each form in turn with &amp; last.
export function decodeBasicEntities(text: string): string {
  return text.replace(/&(?:nbsp|lt|gt|quot|#39|apos|amp);/gi, (entity) => ENTITIES[entity.toLowerCase()]!);
}

// The lines of markup whose comments and removed elements are gone already.
function linesOfCleanMarkup(html: string): string[] {
  return decodeBasicEntities(replaceTags(html, true))
    .replace(/[ \t\u3000]+/g, ' ')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

function cleanMarkup(html: string): string {
  return removeElements(removeComments(html));
}

export function htmlToLines(html: string): string[] {
  return linesOfCleanMarkup(cleanMarkup(html));
}

interface OpeningTag {
  name: string;
  // Index just after the tag's ">".
  end: number;
  attributes: Map<string, string>;
}

function skipSpaces(lower: string, index: number, end: number): number {
  while (index < end && isSpaceCode(lower.charCodeAt(index))) index++;
  return index;
}

// Reads the double-quoted attributes of the tag whose text is lower[from..end).
function readAttributes(lower: string, html: string, from: number, end: number): Map<string, string> {
  const attributes = new Map<string, string>();
  let index = from;
  while (index < end) {
    while (index < end && (isSpaceCode(lower.charCodeAt(index)) || lower[index] === '/')) index++;
    const nameStart = index;
    while (index < end && !isSpaceCode(lower.charCodeAt(index)) && !'=/>'.includes(lower[index]!)) index++;
    const name = lower.slice(nameStart, index);
    if (name === '') {
      index++;
      continue;
    }
    index = skipSpaces(lower, index, end);
    if (lower[index] !== '=') continue;
    index = skipSpaces(lower, index + 1, end);
    const quote = lower[index];
    if (quote === '"' || quote === "'") {
      const close = lower.indexOf(quote, index + 1);
      const valueEnd = close < 0 || close > end ? end : close;
      if (quote === '"' && !attributes.has(name)) attributes.set(name, html.slice(index + 1, valueEnd));
      index = valueEnd + 1;
    } else {
      while (index < end && !isSpaceCode(lower.charCodeAt(index)) && lower[index] !== '>') index++;
    }
  }
  return attributes;
}

interface TagMatcher {
  name?: string;
  // Words (any letter case) the tag's text must hold before its attributes are read at all.
  hints: RegExp;
  // The attributes `accept` reads: a tag without any of them is passed over unread.
  reads: RegExp;
  accept(tag: OpeningTag): boolean;
}

function isLetterCode(code: number): boolean {
  return code >= 97 && code <= 122;
}

// The opening tag that starts at `at`, read from its own lower-cased text, or null.
function openingTagAt(html: string, at: number, end: number): OpeningTag | null {
  const tagText = html.slice(at, end);
  const lower = asciiLower(tagText);
  if (lower[0] !== '<' || !isLetterCode(lower.charCodeAt(1))) return null;
  let nameEnd = 1;
  while (isNameCode(lower.charCodeAt(nameEnd)) || lower.charCodeAt(nameEnd) === 45) nameEnd++;
  return { name: lower.slice(1, nameEnd), end: end + 1, attributes: readAttributes(lower, tagText, nameEnd, lower.length) };
}

// The first opening tag, in page order, that holds one of the matcher's words and that it
// takes. Only tags holding a word are read: a word outside any tag moves the search on to the
// next tag, so no stretch of the page is looked at twice.
function firstOpeningTag(html: string, matcher: TagMatcher): OpeningTag | null {
  const hints = new RegExp(matcher.hints.source, 'gi');
  for (let match = hints.exec(html); match; match = hints.exec(html)) {
    const at = html.lastIndexOf('<', match.index);
    const end = at < 0 ? -1 : html.indexOf('>', at);
    if (end < 0) return null;
    if (end < match.index) {
      const next = html.indexOf('<', match.index);
      if (next < 0) return null;
      hints.lastIndex = next;
      continue;
    }
    const tag = matcher.reads.test(html.slice(at, end)) ? openingTagAt(html, at, end) : null;
    if (tag && (matcher.name === undefined || matcher.name === tag.name) && matcher.accept(tag)) return tag;
    hints.lastIndex = end + 1;
  }
  return null;
}

const VOID_ELEMENTS = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);

// The closing tag that ends the element opened before `from`, counting the element's own
// nested openings and closings: its start and end, or the end of the page twice for an
// element never closed (a browser ends it there too); null for an element that has no content.
function matchingClose(lower: string, name: string, from: number): [number, number] | null {
  if (VOID_ELEMENTS.has(name)) return null;
  let depth = 1;
  let open = findOpeningTag(lower, name, from);
  let close = findClosingTag(lower, name, from);
  while (close) {
    if (open >= 0 && open < close[0]) {
      depth++;
      open = findOpeningTag(lower, name, open + 1 + name.length);
      continue;
    }
    depth--;
    if (depth === 0) return close;
    close = findClosingTag(lower, name, close[1]);
  }
  return [lower.length, lower.length];
}

const classWord = (word: string) => new RegExp(`\\b${word}\\b`, 'i');
const jobdetailBox = classWord('jobdetail-box');
const mainContent = classWord('mainContent');
const jobDescription = /job[-_]?desc(?:ription)?|jobdetail|job-detail|position-desc/i;

// Tried in this order; each is the whole element its opening tag starts.
const containers: TagMatcher[] = [
  { name: 'div', hints: /jobdetail-box/, reads: /class\s*=/i, accept: (tag) => jobdetailBox.test(tag.attributes.get('class') ?? '') },
  { name: 'div', hints: /maincontent/, reads: /class\s*=/i, accept: (tag) => mainContent.test(tag.attributes.get('class') ?? '') },
  {
    hints: /job|position-desc/,
    reads: /(?:class|id)\s*=/i,
    accept: (tag) => jobDescription.test(tag.attributes.get('class') ?? '') || jobDescription.test(tag.attributes.get('id') ?? ''),
  },
];

function pageTitle(html: string): string {
  const open = /<title(?=[\s/>])/i.exec(html);
  const openEnd = open ? html.indexOf('>', open.index) : -1;
  if (openEnd < 0) return '';
  const close = /<\/title\s*>/i.exec(html.slice(openEnd + 1));
  if (!close) return '';
  return decodeBasicEntities(replaceTags(html.slice(openEnd + 1, openEnd + 1 + close.index))).trim();
}

function joinLines(lines: string[]): string {
  return lines.join('\n').replace(/\n{3,}/g, '\n\n').trim();
}

interface PostingText {
  title: string;
  text: string;
  fromContainer: boolean;
  // The markup the text was read from, comments and removed elements gone.
  markup: string;
}

function readPostingText(html: string): PostingText {
  const title = pageTitle(html);
  const markup = cleanMarkup(html);
  let lower: string | undefined;
  for (const container of containers) {
    const tag = firstOpeningTag(markup, container);
    if (!tag) continue;
    lower ??= asciiLower(markup);
    const close = matchingClose(lower, tag.name, tag.end);
    if (!close) continue;
    const content = markup.slice(tag.end, close[0]);
    const lines = linesOfCleanMarkup(content);
    if (lines.join('').length >= 8) return { title, text: joinLines(lines), fromContainer: true, markup: content };
  }
  const lines = linesOfCleanMarkup(markup).filter((line) => !RISK_NOTICE_WORDS.some((word) => line.includes(word)));
  return { title, text: joinLines(lines), fromContainer: false, markup };
}

export function extractPageText(html: string): { title: string; text: string; fromContainer: boolean } {
  const { title, text, fromContainer } = readPostingText(html);
  return { title, text, fromContainer };
}

// Elements beside a posting rather than of it: navigation and sidebars, where another posting's
// closed mark says nothing of this one. A list item is no such element: a posting's own status
// often sits in one.
const BESIDE_POSTING = ['aside', 'nav'];

function withoutElements(markup: string, names: string[]): string {
  let kept = markup;
  for (const name of names) {
    const lower = asciiLower(kept);
    const parts: string[] = [];
    let position = 0;
    for (let open = findOpeningTag(lower, name, 0); open >= 0; open = findOpeningTag(lower, name, position)) {
      const tagEnd = lower.indexOf('>', open);
      const close = tagEnd < 0 ? null : matchingClose(lower, name, tagEnd + 1);
      if (!close) break;
      parts.push(kept.slice(position, open), ' ');
      position = close[1];
    }
    parts.push(kept.slice(position));
    kept = parts.join('');
  }
  return kept;
}

const CLOSED_MARK = new RegExp(`[（(【\\[]\\s*(?:${CLOSED_POSTING_PHRASES.join('|')})\\s*[）)】\\]]`);

// Lists of related postings mark each closed one after its name: "前端工程师（已停止招聘）". A
// line like that names another posting unless the name is this posting's own; any other line
// holding a closed phrase ("该职位已关闭", a status field) is this posting's status.
function isOwnStatusLine(line: string, title: string): boolean {
  const mark = CLOSED_MARK.exec(line);
  if (!mark) return true;
  const name = line.slice(0, mark.index).trim();
  return name === '' || title.includes(name);
}

function isClosedPosting(posting: PostingText, fromHtml: boolean): boolean {
  if (containsAny(posting.title, CLOSED_POSTING_PHRASES)) return true;
  if (!containsAny(posting.text, CLOSED_POSTING_PHRASES)) return false;
  const lines = fromHtml ? linesOfCleanMarkup(withoutElements(posting.markup, BESIDE_POSTING)) : posting.text.split('\n');
  return lines.some((line) => containsAny(line, CLOSED_POSTING_PHRASES) && isOwnStatusLine(line, posting.title));
}

export interface FetchedPage {
  status: number;
  contentType: string;
  body: string;
  finalUrl: string;
  requestedUrl: string;
  title?: string;
  maxChars?: number;
}

export const rateLimitedStatusMessage = '该网站暂时限制访问频率。请稍后重试，或打开原页复制公告正文。';
export const closedPostingMessage = '这个岗位已经停止招聘或下架了，请打开原链接确认。';
export const securityCheckMessage = '该页面需要安全验证。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。';
export const rateLimitedPageMessage = '该网站限制访问频率，请打开原链接查看或稍后重试。';
export const loginWallMessage = '该页面要求登录才能查看。请在浏览器登录后打开原岗位，再复制正文。';
export const listingPageMessage = '这个链接打开的是网站首页或列表页，不是具体的岗位公告。请在里面点开具体岗位，复制那个详情页的链接（或者直接把公告正文粘贴进来）。';
export const notWebPageMessage = '该链接不是网页正文（可能是 PDF 或附件）。请复制公告文字后粘贴。';

export const unreadableTextMessage = '页面文字的编码无法识别，读出的是乱码。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。';

// A text whose letters are more than a small share replacement characters was decoded in the
// wrong charset; a stray broken byte or two is no reason to refuse it.
function isMostlyUnreadable(text: string): boolean {
  let replaced = 0;
  let beyondAscii = 0;
  for (let index = 0; index < text.length; index++) {
    const code = text.charCodeAt(index);
    if (code < 0x80 || (code >= 0xdc00 && code <= 0xdfff)) continue;
    beyondAscii++;
    if (code === 0xfffd) replaced++;
  }
  return replaced >= 3 && replaced * 100 > beyondAscii;
}

function containsAny(text: string, words: string[]): boolean {
  return words.some((word) => text.includes(word));
}

function hostOf(address: string): string {
  try {
    return new URL(address).hostname.replace(/\.+$/, '').toLowerCase();
  } catch {
    return '';
  }
}

export function judgeFetchedPage(page: FetchedPage, sites: JobSitesConfig = jobSites): { title: string; text: string } {
  const { status } = page;
  if (status === 429) throw new JdFetchError(rateLimitedStatusMessage, { manualOnly: true });
  const statusMessage = `该链接返回 HTTP ${status}，请打开原页查看或粘贴公告正文。`;
  const deniedStatus = status === 401 || status === 403;
  if (status >= 400 && !deniedStatus) throw new JdFetchError(statusMessage, { manualOnly: status === 404 || status === 410 });
  const contentType = (page.contentType ?? '').toLowerCase();
  if (!contentType.includes('html') && !contentType.includes('text')) {
    if (deniedStatus) throw new JdFetchError(statusMessage, { manualOnly: true });
    throw new JdFetchError(notWebPageMessage);
  }
  const fromHtml = contentType.includes('html');
  const posting = fromHtml ? readPostingText(page.body ?? '') : { title: (page.title ?? '').trim(), text: (page.body ?? '').trim(), fromContainer: false, markup: '' };
  const { title, text, fromContainer } = posting;
  if (isMostlyUnreadable(text)) throw new JdFetchError(unreadableTextMessage);
  const titled = `${title}\n${text}`;
  if (isClosedPosting(posting, fromHtml)) throw new JdFetchError(closedPostingMessage, { manualOnly: true });
  const postingLike = fromContainer || looksLikePosting(text);
  const lowered = titled.toLowerCase();
  if (!fromContainer && !hasDutyHeadings(text)) {
    if (containsAny(lowered, VERIFICATION_WORDS) || containsAny(lowered, VERIFICATION_PHRASES)) {
      throw new JdFetchError(securityCheckMessage, { manualOnly: true });
    }
    if (containsAny(lowered, RATE_LIMIT_PHRASES)) throw new JdFetchError(rateLimitedPageMessage, { manualOnly: true });
    if (LOGIN_WALL.test(lowered)) {
      const loginUrl = loginPageFor(hostOf(page.finalUrl || page.requestedUrl), sites);
      throw new JdFetchError(loginWallMessage, { manualOnly: true, ...(loginUrl ? { loginUrl } : {}) });
    }
  }
  if (deniedStatus) throw new JdFetchError(statusMessage, { manualOnly: true });
  const length = nonSpaceLength(text);
  if (length < 8) {
    const cause = containsAny(text.toLowerCase(), VERIFICATION_WORDS) ? '这个页面弹出了安全验证' : '页面里几乎没有可读文字（大概率是脚本渲染的）';
    throw new JdFetchError(`${cause}。${copyByHandAdvice}`);
  }
  if (length < 200 && !postingLike) throw new JdFetchError(`这个页面里可读的正文很少。${copyByHandAdvice}`);
  if (!postingLike && isPostingShell(text, title)) {
    throw new JdFetchError(`${title} 页面里没有填写岗位职责和任职要求。请在「公告正文」里手动补充，或换一条岗位。`);
  }
  if (!fromContainer && isHomeOrListPage(text, title)) {
    throw new JdFetchError(
      listingPageMessage,
    );
  }
  return { title, text: cutText(text, page.maxChars ?? 24000) };
}
