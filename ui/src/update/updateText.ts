// Pure helpers that turn what the host says about an update into what the prompt shows.
import { hostMessageText } from '../i18n/hostMessages';

// Addresses on GitHub's web host are dropped from what the user sees: they point at release
// pages that mean nothing inside the app.
const githubAddress = /https?:\/\/(?:www\.)?github\.com\/\S*/gi;
const githubMarkdownLink = /\[([^\]]*)\]\(\s*https?:\/\/(?:www\.)?github\.com\/[^)\s]*\s*\)/gi;

function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  return '';
}

// A failure without its GitHub addresses, worded in `language` where it is one of the host's messages.
export function cleanFailureMessage(failure: unknown, fallback: string, language: string): string {
  const cleaned = failureText(failure).replace(githubAddress, '').trim();
  return cleaned ? hostMessageText(cleaned, language) : fallback;
}

export function cleanReleaseNotes(notes: string | null | undefined): string {
  if (!notes) return '';
  return notes
    .replace(githubMarkdownLink, '$1')
    .replace(githubAddress, '')
    .split('\n')
    .map((line) => line.replace(/[ \t]+$/, ''))
    .join('\n');
}

export function formatReleaseDate(date: string | null | undefined, language: string): string | null {
  if (!date) return null;
  const parsed = new Date(date);
  if (Number.isNaN(parsed.getTime())) return date;
  const locale = language.startsWith('zh') ? 'zh-CN' : 'en-US';
  return new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }).format(parsed);
}

export function downloadPercent(downloadedBytes: number, contentLength: number | null): number | null {
  if (contentLength === null || !(contentLength > 0)) return null;
  return Math.min(100, Math.round((downloadedBytes * 100) / contentLength));
}
