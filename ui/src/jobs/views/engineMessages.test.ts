import { describe, expect, it } from 'vitest';
import { classifyJobLink } from '../jobLinks';
import { jobSites } from '../jobSites';
import { noMatchEvidenceMessage, unansweredAdvice, uncitedAdvice } from '../matchAnalysis';
import { judgeFetchedPage, type FetchedPage } from '../pageText';
import { noPostingTextMessage, openLinkMessage } from '../parseJob';
import { normalizeParsedPosting } from '../postingParse';
import { checkPastedPosting } from '../postingText';
import { noTailoringEvidenceMessage, outOfPlaceTargetWarning, pointlessItemWarning, unbackedSummaryWarning } from '../tailoring';
import { engineMessageText } from './engineMessages';

const han = /\p{Script=Han}/u;

function thrownMessage(run: () => unknown): string {
  try {
    run();
  } catch (failure) {
    return (failure as Error).message;
  }
  throw new Error('nothing was refused');
}

const pasteWarning = (text: string) => {
  const check = checkPastedPosting(text);
  if (check.ok) throw new Error('the paste was accepted');
  return check.warning;
};

const linkReason = (link: string) => {
  const verdict = classifyJobLink(link);
  if (verdict.kind === 'fetchable') throw new Error('the link is fetchable');
  return verdict.reason;
};

const html = (body: string, title = '数据分析师') => `<html><head><title>${title}</title></head><body>${body}</body></html>`;
const pageRefusal = (fields: Partial<FetchedPage>) =>
  thrownMessage(() =>
    judgeFetchedPage({ status: 200, contentType: 'text/html', body: html('<p>岗位职责：负责报表。</p>'), finalUrl: 'https://jobs.example.com/1', requestedUrl: 'https://jobs.example.com/1', ...fields }),
  );

const parseFailure = (rawText: string) =>
  thrownMessage(() => normalizeParsedPosting({ title: '数据分析师' }, { rawText, url: '', source: 'manual', fallbackTitle: '', fallbackCompany: '' }));

// Each message is made the way the engine makes it, so a new or changed wording that the
// English table misses fails here.
const engineMessages: [string, string][] = [
  ['a paste too short', pasteWarning('太短')],
  ['a paste that is no posting', pasteWarning('这是一段随手写下的话，和任何岗位都没有关系，只是为了凑够长度。')],
  ['a malformed link', linkReason('not a link')],
  ['a link with login details', linkReason('https://user:secret@jobs.example.com/1')],
  ['a private address', linkReason('http://192.168.1.5/job/1')],
  ['a listing page', linkReason('https://jobs.example.com/search?keyword=data')],
  ...jobSites.manualOnlySites.map((site): [string, string] => [`a manual-only site (${site.domain})`, linkReason(`https://www.${site.domain}/post/1`)]),
  ['a rate-limited page', pageRefusal({ status: 429 })],
  ['a failing status', pageRefusal({ status: 500 })],
  ['a denied status', pageRefusal({ status: 403, contentType: 'application/json' })],
  ['an attachment', pageRefusal({ contentType: 'application/pdf' })],
  ['a closed posting', pageRefusal({ body: html('<div class="job-desc"><p>岗位职责：负责报表。</p><p>该职位已暂停招聘</p></div>') })],
  ['a security check', pageRefusal({ body: html('<p>请完成安全验证后继续</p>') })],
  ['a rate-limit page', pageRefusal({ body: html('<p>访问过于频繁，请稍后再试</p>') })],
  ['a login wall', pageRefusal({ body: html('<p>请先登录后查看职位详情</p>') })],
  ['an empty page', pageRefusal({ body: html('<p>加载中</p>') })],
  ['a thin page', pageRefusal({ body: html('<p>欢迎访问我们的网站，这里有很多内容。</p>') })],
  ['a home page', pageRefusal({ body: html(`<p>首页 登录 注册 关于我们 ${'介'.repeat(200)}</p>`) })],
  ['a posting shell', pageRefusal({ body: html(`<p>投递简历 公司规模 所在地址 ${'介'.repeat(200)}</p>`, 'Data Analyst - ExampleCo') })],
  ['a posting the model read nothing from', parseFailure('岗位职责：负责报表。任职要求：熟悉 SQL。')],
  ['a text that is no posting', parseFailure('一段随意的文字')],
  ['no posting text', noPostingTextMessage],
  ['a link to copy by hand', openLinkMessage],
  ['no resume evidence to match', noMatchEvidenceMessage],
  ['no evidence to tailor', noTailoringEvidenceMessage],
  ['an out-of-place suggestion', outOfPlaceTargetWarning],
  ['a suggestion without evidence', pointlessItemWarning],
  ['a summary without evidence', unbackedSummaryWarning],
  ['an uncited gap', uncitedAdvice],
  ['an unanswered requirement', unansweredAdvice],
];

describe('engine messages as the views show them', () => {
  it.each(engineMessages)('%s holds no Chinese in English and is kept as it is in Chinese', (_case, message) => {
    expect(message).toMatch(han);
    expect(engineMessageText(message, 'en')).not.toMatch(han);
    expect(engineMessageText(message, 'zh-CN')).toBe(message);
  });

  it('keeps what the user or the model wrote inside a message', () => {
    expect(engineMessageText('已移除无法核验的建议「Led the data team」', 'en')).toBe('Removed a suggestion that could not be checked: "Led the data team"');
    expect(engineMessageText(pageRefusal({ status: 502 }), 'en')).toContain('HTTP 502');
  });

  it("words the host's page and save failures in English", () => {
    expect(engineMessageText('读取页面正文失败：页面正文超过大小上限', 'en')).toBe('Could not read the page body: the page body is over the size limit');
    expect(engineMessageText('岗位解析已更新，请刷新岗位后重新匹配。', 'en')).toBe('The posting analysis has changed. Refresh the posting and match again.');
  });

  it('passes texts it does not know unchanged', () => {
    expect(engineMessageText('Request timed out', 'en')).toBe('Request timed out');
  });
});
