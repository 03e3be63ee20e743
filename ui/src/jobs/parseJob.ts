// Parsing a stored posting with the model. The order of the store calls keeps a parse tied to
// the exact text it was read from: a replacement text is stored first, and the parse is stored
// only while the posting still holds that text.
import { jobsSaveParsed, jobsSaveRawText } from '../desktop/client';
import { fetchPostingFromLink } from './linkReader';
import { runJobsJson, type JobsRunOptions } from './modelJson';
import { buildPostingParsePrompt, listingHint, normalizeParsedPosting, parseContextFor, ParsedPostingSchema, postingParserPrompt } from './postingParse';
import { checkPastedPosting, postingBodyQuality } from './postingText';
import type { JobPosting, ParsedJobPosting } from './records';
import { asError } from './text';

export const noPostingTextMessage = '没有读到岗位正文，请粘贴完整的岗位描述（建议包含职责和要求）。';
export const openLinkMessage = '请打开原链接，复制岗位职责和任职要求后粘贴正文。';

// Host store calls reject with a message string; callers get an Error with that message.
async function store<T>(call: Promise<T>): Promise<T> {
  try {
    return await call;
  } catch (failure) {
    throw asError(failure);
  }
}

// `fetchedBySearch` is true only when the platform's page fetch supplied the text just now, so
// the view can tell the user that it may differ from the original page.
export interface PostingText {
  text: string;
  fetchedBySearch: boolean;
}

export async function ensurePostingText(job: JobPosting): Promise<PostingText> {
  const stored = typeof job.rawText === 'string' ? job.rawText : '';
  if (postingBodyQuality(stored) !== 'empty') return { text: stored, fetchedBySearch: false };
  if (!job.url || job.url.trim() === '') return { text: '', fetchedBySearch: false };
  const result = await fetchPostingFromLink(job.url);
  if (!('text' in result)) throw new Error(openLinkMessage);
  const text = result.text.trim();
  if (text !== '') await store(jobsSaveRawText(job.id, text, stored));
  return { text, fetchedBySearch: text !== '' && result.fetchedBySearch };
}

export async function replacePostingText(job: JobPosting, text: string): Promise<string> {
  const check = checkPastedPosting(text);
  if (!check.ok) throw new Error(check.warning);
  const trimmedText = text.trim();
  await store(jobsSaveRawText(job.id, trimmedText, typeof job.rawText === 'string' ? job.rawText : ''));
  return trimmedText;
}

export interface ParseOptions extends JobsRunOptions {
  text?: string;
}

export async function parseJobPosting(job: JobPosting, options: ParseOptions = {}): Promise<ParsedJobPosting> {
  const replacement = (options.text ?? '').trim();
  const stored = typeof job.rawText === 'string' ? job.rawText : '';
  let text: string;
  if (replacement !== '' && replacement !== stored.trim()) {
    text = await replacePostingText(job, options.text ?? '');
  } else {
    options.onStep?.('reading');
    ({ text } = await ensurePostingText(job));
  }
  if (postingBodyQuality(text) === 'empty') throw new Error(noPostingTextMessage);
  options.onStep?.('parsing');
  const prompt = buildPostingParsePrompt(text, { title: listingHint(job, 'title'), company: listingHint(job, 'company') });
  const answer = await runJobsJson('jobs.parse', ParsedPostingSchema, postingParserPrompt, prompt, 3000, options);
  options.onStep?.('validating');
  const parsed = normalizeParsedPosting(answer, parseContextFor(job, text));
  await store(jobsSaveParsed(job.id, parsed, text));
  return parsed;
}
