// Small resumes and postings for the jobs engine's tests.
import { afterEach, beforeEach, vi } from 'vitest';
import type { JobSitesConfig } from './jobSites';
import type { JobPosting, ParsedJobPosting } from './records';
import type { EngineResume, EngineSection } from './resume';

export function section(id: string, type: string, content: Record<string, unknown>, extra: Partial<EngineSection> = {}): EngineSection {
  return { id, type, title: extra.title ?? '', visible: extra.visible ?? true, sortOrder: extra.sortOrder ?? 0, content };
}

export function resumeOf(sections: EngineSection[], id = 'resume-1'): EngineResume {
  return { id, sections };
}

// An analyst's resume: two entries with facts, one skill category, a summary.
export function analystResume(): EngineResume {
  return resumeOf([
    section('s-info', 'personal_info', { fullName: '林晓', jobTitle: '数据分析师', location: '杭州市' }, { title: '个人信息', sortOrder: 0 }),
    section('s-summary', 'summary', { text: '三年数据分析经验。' }, { title: '个人总结', sortOrder: 1 }),
    section(
      's-work',
      'work_experience',
      {
        items: [
          { id: 'w1', company: '甲公司', position: '数据分析师', startDate: '2021.07', endDate: '', current: true, highlights: ['搭建 SQL 报表体系，覆盖 12 个业务线。', '用 Excel 建模预测销量'], technologies: ['SQL', 'Excel'] },
          { id: 'w2', company: '乙公司', position: '实习生', startDate: '2020.07', endDate: '2020.12', highlights: ['整理用户调研数据 300 份。'] },
        ],
      },
      { title: '工作经历', sortOrder: 2 },
    ),
    section('s-skills', 'skills', { categories: [{ id: 'k1', name: '数据工具', skills: ['SQL', 'Excel', 'Python'] }] }, { title: '技能', sortOrder: 3 }),
    section('s-edu', 'education', { items: [{ id: 'e1', institution: '浙江大学', degree: '本科', field: '统计学', startDate: '2016.09', endDate: '2020.06' }] }, { title: '教育经历', sortOrder: 4 }),
  ]);
}

export function parsedJob(fields: Partial<ParsedJobPosting> = {}): ParsedJobPosting {
  return { title: '数据分析师', company: '丙公司', city: '杭州', seniority: '', responsibilities: [], mustHave: [], niceToHave: [], keywords: [], rawText: '', url: '', source: 'manual', ...fields };
}

export function storedJob(fields: Partial<JobPosting> = {}): JobPosting {
  return { id: 'job-1', title: '数据分析师', url: '', company: '丙公司', city: '杭州', salary: '面议', source: 'manual', sourceLabel: '手动粘贴', official: false, posting: {}, parsed: null, rawText: '', ...fields };
}

// Configured sites under reserved names, so no test depends on a real site's domain.
export const testSites: JobSitesConfig = {
  manualOnlySites: [
    { service: 'BOSS直聘', domain: 'board-one.test', reason: 'BOSS直聘有反爬校验和登录墙' },
    { service: '知乎', domain: 'qa.example.com', reason: '知乎要登录才能看全文' },
  ],
  loginPages: [{ domain: 'board-one.test', url: 'https://www.board-one.test/login' }],
  excludedJobBoards: [
    { service: 'BOSS直聘', domain: 'board-one.test' },
    { service: '智联招聘', domain: 'board-two.test' },
  ],
  ncssHost: 'graduate-jobs.test',
};

// Reads through the command client's fallbacks warn on the console; the tests that provoke
// them keep the output quiet.
export function silenceFallbackWarnings(): void {
  beforeEach(() => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });
}
