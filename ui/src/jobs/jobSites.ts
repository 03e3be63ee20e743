// The outside sites the jobs engine treats specially. This is configuration: the rules take it
// as an argument, so a different set (the tests use reserved names) changes nothing else.
import ncssSite from '../../../shell/ncss_site.json';

export interface ManualOnlySite {
  service: string;
  domain: string;
  reason: string;
}

export interface JobSitesConfig {
  // Sites only a signed-in person can read, in the order they are tried.
  manualOnlySites: ManualOnlySite[];
  // Login pages offered for a refused link, by the domain they serve.
  loginPages: { domain: string; url: string }[];
  // Job boards left out of every web-search query.
  excludedJobBoards: { service: string; domain: string }[];
  // The graduate-jobs site's host, shared with the host's site fetch.
  ncssHost: string;
}

function hostOf(address: string): string {
  try {
    return new URL(address).host;
  } catch {
    return '';
  }
}

export const jobSites: JobSitesConfig = {
  manualOnlySites: [
    { service: 'BOSS直聘', domain: 'zhipin.com', reason: 'BOSS直聘有反爬校验和登录墙' },
    { service: '智联招聘', domain: 'zhaopin.com', reason: '智联招聘会弹人工验证码' },
    { service: '未名 BBS', domain: 'bdwm.net', reason: '未名 BBS 要登录才能看帖' },
    { service: '知乎', domain: 'zhihu.com', reason: '知乎要登录才能看全文' },
    { service: '小红书', domain: 'xiaohongshu.com', reason: '小红书要登录' },
    { service: '抖音', domain: 'douyin.com', reason: '抖音要登录' },
    { service: '微博', domain: 'weibo.com', reason: '微博要登录' },
    { service: '领英', domain: 'linkedin.com', reason: '领英要登录' },
  ],
  loginPages: [
    { domain: 'zhipin.com', url: 'https://www.zhipin.com/web/user/' },
    { domain: 'zhihu.com', url: 'https://www.zhihu.com/signup' },
    { domain: 'linkedin.com', url: 'https://www.linkedin.com/login' },
  ],
  excludedJobBoards: [
    { service: 'BOSS直聘', domain: 'zhipin.com' },
    { service: '智联招聘', domain: 'zhaopin.com' },
    { service: '前程无忧', domain: '51job.com' },
    { service: '领英', domain: 'linkedin.com' },
  ],
  ncssHost: hostOf(ncssSite.jobListUrl),
};

export function hostBelongsTo(host: string, domain: string): boolean {
  return host === domain || host.endsWith(`.${domain}`);
}
