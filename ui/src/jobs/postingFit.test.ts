import { describe, expect, it } from 'vitest';
import { buildSiteQueries, scorePostingFit, type FitOptions } from './postingFit';
import { emptyDigest } from './resumeEvidence';

const profile = { ...emptyDigest(), keywords: ['SQL', 'Excel'], roleHints: ['数据分析'] };
const analyst = { profile, target: '数据分析' };

describe('scorePostingFit', () => {
  it.each<[string, { title: string; company?: string }, FitOptions, number, string]>([
    ['a campus posting', { title: '2025届校园招聘-数据分析师', company: '甲公司' }, analyst, 48, '对口 · 方向：数据分析 · 校招/实习'],
    ['a senior posting', { title: '高级数据分析经理', company: '甲公司' }, analyst, 9, '对口 · 方向：数据分析 · 偏资深'],
    ['a posting matching nothing', { title: '厨师', company: '饭店' }, analyst, 0, '未命中专业方向'],
    ['an aggregate page', { title: '数据分析岗位大全' }, { target: '数据分析' }, 12, '对口 · 聚合页'],
    ['a count page', { title: '数据分析 128条' }, { target: '数据分析' }, 12, '对口 · 聚合页'],
    ['a low-fit kind', { title: '电话销售（数据分析方向）' }, { target: '数据分析' }, 0, '对口'],
    ['the intern track', { title: '数据分析实习' }, { target: '数据分析', track: 'intern' }, 46, '对口 · 校招/实习'],
    ['the social track with campus and senior markers', { title: '数据分析 校招 高级' }, { target: '数据分析', track: 'social' }, 34, '对口 · 校招/实习 · 偏资深'],
    ['no hit on the social track', { title: '校招 管培 春招' }, { track: 'social' }, 0, '校招/实习'],
    ['keywords beyond four', { title: 'a1 a2 a3 a4 a5' }, { profile: { ...emptyDigest(), keywords: ['a1', 'a2', 'a3', 'a4', 'a5'] } }, 60, '命中：a1、a2、a3'],
    ['campus markers without a hit', { title: '校招 管培' }, {}, 4, '校招/实习'],
  ])('%s', (_name, posting, options, fit, reason) => {
    const result = scorePostingFit(posting, options);
    expect([result.fit, result.fitReason]).toEqual([fit, reason]);
  });

  it('lists hits and matches the expected city', () => {
    const result = scorePostingFit({ title: 'SQL Excel 数据分析', city: '杭州西湖区' }, { profile, expectedCity: '杭州市' });
    expect(result.fitHits).toEqual(['SQL', 'Excel', '数据分析']);
    expect(result.cityMatch).toBe(true);
    expect(scorePostingFit({ title: 'x', city: '杭州' }, {}).cityMatch).toBe(false);
  });
});

describe('buildSiteQueries', () => {
  it.each<[string, string, string[], string[]]>([
    ['数据分析师', '杭州市', ['数据分析', '风控'], ['数据分析师', '数据', '数据分析', '风控']],
    ['运营', '北京', [], ['运营', '运营 北京']],
    ['  ', '北京', [], []],
    ['数据', '', ['数据', '', 'BI 分析', '第四'], ['数据', 'BI 分析']],
  ])('%s in %s with hints %j', (keyword, city, roleHints, queries) => {
    expect(buildSiteQueries(keyword, city, { profile: { ...emptyDigest(), roleHints } })).toEqual(queries);
  });

  it('keeps at most the given number', () => {
    expect(buildSiteQueries('数据分析师', '', { profile: { ...emptyDigest(), roleHints: ['a', 'b', 'c'] }, maxQueries: 2 })).toEqual(['数据分析师', '数据']);
  });
});
