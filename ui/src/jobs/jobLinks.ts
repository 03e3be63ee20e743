// What a pasted link is before anything is fetched: unusable, a search or list page, a page only
// a signed-in person can read, or a page worth fetching.
import { hostBelongsTo, jobSites, type JobSitesConfig } from './jobSites';

export type JobLinkVerdict =
  | { kind: 'invalid'; reason: string }
  | { kind: 'listing' | 'manual'; url: string; host: string; reason: string; loginUrl?: string }
  | { kind: 'fetchable'; url: string; host: string };

export const malformedLinkReason = '链接格式不正确，请粘贴完整的 http(s) 地址。';
export const linkWithLoginReason = '请使用不含登录信息的公开 HTTP(S) 公告链接。';
export const notPublicLinkReason = '该地址不是公开网页，请直接粘贴公告正文。';
export const listingLinkReason =
  '这个链接是搜索或列表页，不是某一个岗位的详情页。请在列表里点开具体岗位，再复制详情页地址；或者直接把公告正文粘贴进来。';
export const copyByHandAdvice = '请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。';

export const listingLinkPatterns = [/\/zhaopin\//, /\/web\/geek\/job/, /\/web\/common\/job/, /[?&](?:query|keyword|kw)=/, /\/search(?:[/?#]|$)/i, /\/jobslist/];

function parseLink(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

function normalisedHost(url: URL): string {
  return url.hostname.replace(/\.+$/, '').toLowerCase();
}

export function jobLinkHost(text: string): string {
  const url = parseLink(text.trim());
  return url ? normalisedHost(url) : '';
}

export function loginPageFor(host: string, sites: JobSitesConfig = jobSites): string | undefined {
  return sites.loginPages.find((page) => hostBelongsTo(host, page.domain))?.url;
}

// The same ranges the host's page fetch refuses, so a refusal is told before any request.
function isPublicIpv4(parts: number[]): boolean {
  const [a, b, c] = parts as [number, number, number, number];
  if (a === 0 || a === 10 || a === 127) return false;
  if (a === 100 && b >= 64 && b <= 127) return false;
  if (a === 169 && b === 254) return false;
  if (a === 172 && b >= 16 && b <= 31) return false;
  if (a === 192 && b === 168) return false;
  if (a === 192 && b === 0 && c === 0) return false;
  if (a === 198 && (b === 18 || b === 19)) return false;
  return a < 224;
}

function isPrivateHost(host: string): boolean {
  if (host.startsWith('[')) return true;
  if (/^\d+(?:\.\d+){3}$/.test(host)) return !isPublicIpv4(host.split('.').map(Number));
  return host === 'localhost' || host.endsWith('.local') || host.endsWith('.internal');
}

export function classifyJobLink(text: string, sites: JobSitesConfig = jobSites): JobLinkVerdict {
  const trimmedLink = text.trim();
  const url = parseLink(trimmedLink);
  if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) return { kind: 'invalid', reason: malformedLinkReason };
  if (url.username !== '' || url.password !== '') return { kind: 'invalid', reason: linkWithLoginReason };
  const host = normalisedHost(url);
  if (host === '') return { kind: 'invalid', reason: malformedLinkReason };
  if (isPrivateHost(host)) return { kind: 'invalid', reason: notPublicLinkReason };
  const loginUrl = loginPageFor(host, sites);
  const target = url.search === '' ? url.pathname : `${url.pathname}?${url.search.slice(1)}`;
  if (listingLinkPatterns.some((pattern) => pattern.test(target))) {
    return { kind: 'listing', url: trimmedLink, host, reason: listingLinkReason, ...(loginUrl ? { loginUrl } : {}) };
  }
  const site = sites.manualOnlySites.find((candidate) => hostBelongsTo(host, candidate.domain));
  if (site) return { kind: 'manual', url: trimmedLink, host, reason: `${site.reason}。${copyByHandAdvice}`, ...(loginUrl ? { loginUrl } : {}) };
  return { kind: 'fetchable', url: trimmedLink, host };
}
