// Reads a posting's text from its link: the link verdict first, then the host's page fetch, and
// when that gives nothing usable the platform's page fetch.
import { jobsFetchPageOrFail, jobsWebFetch } from '../desktop/client';
import { hostErrorText } from '../lib/errorText';
import { classifyJobLink, linkWithLoginReason, malformedLinkReason, notPublicLinkReason, type JobLinkVerdict } from './jobLinks';
import { jobSites, type JobSitesConfig } from './jobSites';
import { judgeFetchedPageAside } from './pageJudging';
import { JdFetchError, judgeFetchedPage } from './pageText';
import { cutText } from '../lib/cutText';
import { isRecord } from './text';
import { assertWebToolSuccess, readWebToolResult, WebSearchError } from './webSearchError';

const PLATFORM_CONTENT_CHARS = 6000;

// The host's address guard refuses with the same reasons as the link verdict: such a refusal is
// final, or the platform would be asked to fetch an address the user's own machine refused.
const GUARD_REFUSALS = new Set([malformedLinkReason, linkWithLoginReason, notPublicLinkReason]);

export type LinkReadResult =
  | { verdict: JobLinkVerdict & { kind: 'fetchable' }; title: string; text: string; fetchedBySearch: boolean }
  | { verdict: JobLinkVerdict & { kind: 'listing' | 'manual' }; loginUrl?: string };

export async function fetchPostingThroughPlatform(url: string, sites: JobSitesConfig = jobSites): Promise<{ title: string; text: string }> {
  const result = readWebToolResult(await jobsWebFetch(url));
  assertWebToolSuccess(result);
  let body: unknown;
  try {
    body = JSON.parse(result.body);
  } catch {
    throw new WebSearchError('empty_response', '响应不是合法的 JSON');
  }
  if (!isRecord(body) || typeof body.content !== 'string' || body.content.trim() === '') throw new WebSearchError('empty_response');
  const title = typeof body.title === 'string' ? body.title.trim() : '';
  const content = cutText(body.content.trim(), PLATFORM_CONTENT_CHARS);
  return judgeFetchedPage({ status: result.status, title, body: content, contentType: 'text/markdown', finalUrl: url, requestedUrl: url }, sites);
}

// The host's page fetch, judged. A failed fetch keeps the host's own message (time-out, too
// large, unreachable) instead of being judged as an empty reply.
async function fetchThroughHost(url: string, sites: JobSitesConfig): Promise<{ title: string; text: string }> {
  let reply: unknown;
  try {
    reply = await jobsFetchPageOrFail(url);
  } catch (failure) {
    const message = hostErrorText(failure);
    throw new JdFetchError(message, { manualOnly: GUARD_REFUSALS.has(message) });
  }
  const page = isRecord(reply) ? reply : {};
  return judgeFetchedPageAside(
    {
      status: typeof page.status === 'number' ? page.status : 0,
      contentType: typeof page.contentType === 'string' ? page.contentType : '',
      body: typeof page.body === 'string' ? page.body : '',
      finalUrl: typeof page.finalUrl === 'string' ? page.finalUrl : url,
      requestedUrl: url,
    },
    sites,
  );
}

export async function fetchPostingFromLink(url: string, sites: JobSitesConfig = jobSites): Promise<LinkReadResult> {
  const verdict = classifyJobLink(url, sites);
  if (verdict.kind === 'invalid') throw new Error(verdict.reason);
  if (verdict.kind !== 'fetchable') return { verdict, ...(verdict.loginUrl ? { loginUrl: verdict.loginUrl } : {}) };
  try {
    const page = await fetchThroughHost(verdict.url, sites);
    return { verdict, ...page, fetchedBySearch: false };
  } catch (hostFailure) {
    if (hostFailure instanceof JdFetchError && hostFailure.manualOnly) throw hostFailure;
    try {
      const page = await fetchPostingThroughPlatform(verdict.url, sites);
      return { verdict, ...page, fetchedBySearch: true };
    } catch (platformFailure) {
      if (platformFailure instanceof JdFetchError && platformFailure.manualOnly) throw platformFailure;
      throw hostFailure;
    }
  }
}
