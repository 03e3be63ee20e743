// The interface's client of the graduate-jobs site's job-list interface. It never touches the
// network itself: a fetcher is handed in (in the desktop program, the host's site fetch). Once
// the site refuses the client, no request goes out for five minutes.
import { jobSites } from './jobSites';
import { normalizeCity } from './postingFit';
import type { PostingRecord } from './records';
import { isRecord } from './text';

export const officialServiceLabel = '国家大学生就业服务平台';
const BACKOFF_MS = 300_000;

// What went wrong with the site, for the words the user reads, and the technical report (the
// transport's message with its address, or the HTTP status) for a details line under them.
export type OfficialFailure = 'unreachable' | 'refused' | 'unavailable' | 'invalid' | 'resting';

export class OfficialSourceError extends Error {
  readonly kind: OfficialFailure;
  readonly details: string;

  constructor(kind: OfficialFailure, message: string, details = '') {
    super(message);
    this.name = 'OfficialSourceError';
    this.kind = kind;
    this.details = details;
  }
}

export interface FetcherReply {
  status: number;
  body: string;
  contentType?: string | null;
}

export type OfficialFetcher = (url: string, headers: Record<string, string>) => Promise<FetcherReply>;

export interface OfficialBackoff {
  isRunning(): boolean;
  start(): void;
}

const monotonicNow = () => (typeof performance !== 'undefined' && typeof performance.now === 'function' ? performance.now() : Date.now());

export function createOfficialBackoff(now: () => number = monotonicNow): OfficialBackoff {
  let blockedUntil = 0;
  return {
    isRunning: () => now() < blockedUntil,
    start() {
      blockedUntil = Math.max(blockedUntil, now() + BACKOFF_MS);
    },
  };
}

// One back-off for the whole loaded interface, shared by every search.
export const officialBackoff = createOfficialBackoff();

export function officialHeaders(host: string = jobSites.ncssHost): Record<string, string> {
  return {
    'User-Agent': 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36',
    Accept: 'application/json, text/javascript, */*; q=0.01',
    'Accept-Language': 'zh-CN,zh;q=0.9',
    Referer: `https://${host}/student/jobs/index.html`,
    'X-Requested-With': 'XMLHttpRequest',
  };
}

export const cityAreas: Record<string, { areaCode: string; province?: string }> = {
  北京: { areaCode: '110100' },
  上海: { areaCode: '310100' },
  天津: { areaCode: '120100' },
  重庆: { areaCode: '500100' },
  深圳: { areaCode: '440300', province: '广东' },
  广州: { areaCode: '440100', province: '广东' },
  郑州: { areaCode: '410100', province: '河南' },
  武汉: { areaCode: '420100', province: '湖北' },
  南京: { areaCode: '320100', province: '江苏' },
  杭州: { areaCode: '330100', province: '浙江' },
  成都: { areaCode: '510100', province: '四川' },
  西安: { areaCode: '610100', province: '陕西' },
  苏州: { areaCode: '320500', province: '江苏' },
  长沙: { areaCode: '430100', province: '湖南' },
  合肥: { areaCode: '340100', province: '安徽' },
  济南: { areaCode: '370100', province: '山东' },
  青岛: { areaCode: '370200', province: '山东' },
};

export type OfficialTrack = 'campus' | 'intern';

export function buildOfficialListUrl(query: string, city: string, options: { track?: OfficialTrack; page?: number; limit?: number; host?: string } = {}): string {
  const page = Math.max(1, Math.trunc(options.page ?? 1) || 1);
  const size = Math.min(50, Math.max(1, Math.trunc(options.limit ?? 50) || 1));
  const parameters = new URLSearchParams([
    ['jobName', query],
    ['offset', String(page)],
    ['limit', String(size)],
    ['jobType', options.track === 'intern' ? '03' : ''],
    ['areaCode', cityAreas[normalizeCity(city)]?.areaCode ?? ''],
    ['sourcesName', ''],
    ['sourcesType', ''],
  ]);
  return `https://${options.host ?? jobSites.ncssHost}/student/jobs/jobslist/ajax/?${parameters.toString()}`;
}

const invalidDataMessage = '国家大学生就业服务平台没有返回有效职位数据。';

export function parseOfficialJobList(body: string): Record<string, unknown>[] {
  let value: unknown;
  try {
    value = JSON.parse(body);
  } catch {
    throw new OfficialSourceError('invalid', invalidDataMessage);
  }
  if (!isRecord(value)) throw new OfficialSourceError('invalid', invalidDataMessage);
  const data = value.flag ? value.data : undefined;
  if (!isRecord(data)) {
    if (value.flag === false || value.flag === 0) return [];
    throw new OfficialSourceError('invalid', invalidDataMessage);
  }
  if (data.list === undefined) throw new OfficialSourceError('invalid', invalidDataMessage);
  if (data.list === null) return [];
  if (!Array.isArray(data.list) || !data.list.every(isRecord)) throw new OfficialSourceError('invalid', invalidDataMessage);
  return data.list;
}

function text(value: unknown): string {
  return value === null || value === undefined ? '' : String(value).trim();
}

function payAmount(value: unknown): number {
  return value === null || value === undefined ? 0 : Number(value);
}

function writtenPay(amount: number): string {
  return Number.isInteger(amount) ? String(amount) : String(Math.round(amount * 10) / 10);
}

function localDate(value: unknown): string {
  const time = Number(value);
  if (!Number.isFinite(time) || time <= 0) return '';
  const date = new Date(time);
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

export type OfficialPosting = PostingRecord & {
  degree: string;
  major: string;
  headCount: string;
  companyType: string;
  companySize: string;
  updatedAt: string;
  cityMatch: boolean;
};

export function mapOfficialPosting(entry: Record<string, unknown>, city: string, host: string = jobSites.ncssHost): OfficialPosting | null {
  const jobId = text(entry.jobId);
  const title = text(entry.jobName);
  if (jobId === '' || jobId === '.' || jobId === '..' || title === '') return null;
  const address = `https://${host}/student/jobs/${encodeURIComponent(jobId)}/detail.html`;
  const low = payAmount(entry.lowMonthPay);
  const high = payAmount(entry.highMonthPay);
  const salary = Number.isFinite(low) && Number.isFinite(high) && (low !== 0 || high !== 0) ? `${writtenPay(low)}–${writtenPay(high)}K/月` : '面议';
  const tags = text(entry.recTags)
    .split(/[,，、;；]/)
    .map((tag) => tag.trim())
    .filter((tag) => tag !== '');
  const postingCity = text(entry.areaCodeName);
  const searchCity = normalizeCity(city);
  const province = cityAreas[searchCity]?.province;
  return {
    id: address,
    title,
    url: address,
    company: text(entry.recName),
    city: postingCity,
    salary,
    degree: text(entry.degreeName),
    major: text(entry.major),
    headCount: text(entry.headCount),
    companyType: text(entry.recProperty),
    companySize: text(entry.recScale),
    tags,
    publishedAt: localDate(entry.publishDate),
    updatedAt: localDate(entry.updateDate),
    source: 'ncss',
    sourceLabel: officialServiceLabel,
    official: true,
    cityMatch: searchCity !== '' && (postingCity.includes(searchCity) || (province !== undefined && postingCity.includes(province))),
  };
}

export interface PageOptions {
  track?: OfficialTrack;
  page?: number;
  limit?: number;
  backoff?: OfficialBackoff;
  host?: string;
}

// The host's refusal while the built-in site address is still a placeholder: the search view
// shows the site as not configured instead of as failing.
export const officialSiteNotConfiguredMessage = '国家大学生就业服务平台的地址尚未配置，暂时不能搜索官方岗位。';

export async function fetchOfficialJobsPage(fetcher: OfficialFetcher, query: string, city: string, options: PageOptions = {}): Promise<{ items: OfficialPosting[]; hasMore: boolean }> {
  const size = Math.min(50, Math.max(1, Math.trunc(options.limit ?? 50) || 1));
  const backoff = options.backoff ?? officialBackoff;
  const host = options.host ?? jobSites.ncssHost;
  if (backoff.isRunning()) throw new OfficialSourceError('resting', '国家大学生就业服务平台暂时不可用，请稍后再试。');
  const url = buildOfficialListUrl(query, city, { track: options.track ?? 'campus', page: options.page ?? 1, limit: size, host });
  let reply: FetcherReply;
  try {
    reply = await fetcher(url, officialHeaders(host));
  } catch (failure) {
    const message = failure instanceof Error ? failure.message : String(failure);
    // The host's own site fetch already names the service in its messages.
    throw new OfficialSourceError('unreachable', message.startsWith(officialServiceLabel) ? message : `国家大学生就业服务平台暂时不可用：${message}`, message);
  }
  if (reply.status === 401 || reply.status === 403 || reply.status === 429) {
    backoff.start();
    throw new OfficialSourceError('refused', '国家大学生就业服务平台暂时无法提供公开职位数据。', `HTTP ${reply.status}`);
  }
  if (reply.status >= 400) throw new OfficialSourceError('unavailable', '国家大学生就业服务平台暂时不可用。', `HTTP ${reply.status}`);
  const list = parseOfficialJobList(reply.body);
  const items = list.flatMap((entry) => mapOfficialPosting(entry, city, host) ?? []);
  return { items, hasMore: list.length >= size };
}

export interface SearchOptions {
  queries?: string[];
  limit?: number;
  track?: OfficialTrack;
  backoff?: OfficialBackoff;
  host?: string;
}

export async function searchOfficialJobs(fetcher: OfficialFetcher, keyword: string, city: string, options: SearchOptions = {}): Promise<OfficialPosting[]> {
  const queries = (options.queries ?? [keyword]).filter((query) => query.trim() !== '').slice(0, 8);
  if (queries.length === 0) return [];
  const limit = Math.min(200, Math.max(1, Math.trunc(options.limit ?? 100) || 1));
  const perQuery = Math.min(50, Math.max(20, Math.floor(limit / Math.max(1, queries.length - 1))));
  const pageOptions = { track: options.track ?? 'campus', ...(options.backoff ? { backoff: options.backoff } : {}), ...(options.host ? { host: options.host } : {}) };
  let firstError: unknown;
  const results = await Promise.all(
    queries.map(async (query) => {
      const main = query === keyword;
      let first: { items: OfficialPosting[]; hasMore: boolean };
      try {
        first = await fetchOfficialJobsPage(fetcher, query, city, { ...pageOptions, page: 1, limit: main ? 50 : perQuery });
      } catch (failure) {
        if (firstError === undefined) firstError = failure;
        return [];
      }
      if (!main || !first.hasMore || limit <= 50) return first.items;
      try {
        const second = await fetchOfficialJobsPage(fetcher, query, city, { ...pageOptions, page: 2, limit: 50 });
        return [...first.items, ...second.items];
      } catch {
        return first.items;
      }
    }),
  );
  const seen = new Set<string>();
  const merged: OfficialPosting[] = [];
  for (const item of results.flat()) {
    if (merged.length >= limit) break;
    if (seen.has(item.url)) continue;
    seen.add(item.url);
    merged.push(item);
  }
  if (merged.length === 0 && firstError !== undefined) {
    if (firstError instanceof OfficialSourceError) throw firstError;
    const message = firstError instanceof Error ? firstError.message : String(firstError);
    throw new OfficialSourceError('unreachable', `国家大学生就业服务平台请求失败：${message}`, message);
  }
  return merged;
}
