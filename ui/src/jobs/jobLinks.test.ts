import { describe, expect, it } from 'vitest';
import { classifyJobLink, jobLinkHost, loginPageFor } from './jobLinks';
import { testSites } from './testFixtures';

const classify = (link: string) => classifyJobLink(link, testSites);

describe('classifyJobLink', () => {
  it.each([
    ['not a link', 'invalid', '链接格式不正确，请粘贴完整的 http(s) 地址。'],
    ['ftp://files.example.com/a', 'invalid', '链接格式不正确，请粘贴完整的 http(s) 地址。'],
    ['https://user:secret@jobs.example.com/1', 'invalid', '请使用不含登录信息的公开 HTTP(S) 公告链接。'],
    ['http://[::1]/job', 'invalid', '该地址不是公开网页，请直接粘贴公告正文。'],
    ['http://10.1.2.3/job', 'invalid', '该地址不是公开网页，请直接粘贴公告正文。'],
    ['http://printer.local/job', 'invalid', '该地址不是公开网页，请直接粘贴公告正文。'],
    ['https://localhost./job', 'invalid', '该地址不是公开网页，请直接粘贴公告正文。'],
    ['https://graduate-jobs.test/student/jobs/jobslist/ajax/', 'listing', undefined],
    ['https://www.board-one.test/web/geek/job?query=java', 'listing', undefined],
    ['https://jobs.example.com/Search?x=1', 'listing', undefined],
    ['https://jobs.example.com/list?kw=数据', 'listing', undefined],
    ['https://jobs.example.com/searching/1', 'fetchable', undefined],
    ['http://93.184.216.34/job/1', 'fetchable', undefined],
  ])('%s is %s', (link, kind, reason) => {
    const verdict = classify(link);
    expect(verdict.kind).toBe(kind);
    if (reason) expect(verdict).toMatchObject({ reason });
  });

  it('judges a posting of a manual-only board, any subdomain, with its login page', () => {
    expect(classify('  https://m.www.Board-One.test./job_detail/abc.html  ')).toEqual({
      kind: 'manual',
      url: 'https://m.www.Board-One.test./job_detail/abc.html',
      host: 'm.www.board-one.test',
      reason: 'BOSS直聘有反爬校验和登录墙。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。',
      loginUrl: 'https://www.board-one.test/login',
    });
    expect(classify('https://qa.example.com/question/1')).not.toHaveProperty('loginUrl');
    expect(classify('https://notboard-one.test/job').kind).toBe('fetchable');
  });

  it('takes the search page of a manual-only board as a listing, with the board login', () => {
    expect(classify('https://www.board-one.test/jobs?keyword=java')).toMatchObject({ kind: 'listing', loginUrl: 'https://www.board-one.test/login' });
  });

  it('normalises hosts', () => {
    expect(jobLinkHost(' https://WWW.Example.COM../a ')).toBe('www.example.com');
    expect(jobLinkHost('nope')).toBe('');
    expect(loginPageFor('example.com', testSites)).toBeUndefined();
  });
});
