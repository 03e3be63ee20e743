import { describe, expect, it } from 'vitest';
import { libraryTitleSuggestions, rolesFromTable, skillRoleTable, suggestKeywords } from './keywordSuggestions';
import { emptyDigest, type ResumeDigest } from './resumeEvidence';

const digest = (fields: Partial<ResumeDigest>): ResumeDigest => ({ ...emptyDigest(), ...fields });
const analyst = digest({ headline: '数据分析师', major: '统计学' });

describe('suggestKeywords', () => {
  it('offers only open roles for an empty profile', () => {
    expect(suggestKeywords(null, [], '')).toEqual({ best: [], related: [], open: ['管培生', '储备干部', '运营专员'], profileEmpty: true });
    expect(suggestKeywords(digest({}), [], '').profileEmpty).toBe(true);
  });

  it.each([
    ['', ['数据分析师', '数据分析', '算法工程师']],
    ['数据', ['算法工程师']],
  ])('with the keyword %j gives best %j', (keyword, best) => {
    expect(suggestKeywords(analyst, [], keyword).best).toEqual(best);
  });

  it('skips Latin-only and long roles, and offers a role once', () => {
    const groups = suggestKeywords(digest({ headline: 'Data Analyst', major: '统计', roleHints: ['数据分析', '超'.repeat(15), '风控'] }), [], '');
    expect(groups.best).toEqual(['数据分析', '算法工程师', '数据运营']);
    expect(groups.related).toEqual(['风控']);
  });

  it('gives related roles from skills unless best took them', () => {
    expect(suggestKeywords(digest({ keywords: ['MySQL', 'Excel'] }), [], '').related).toEqual(['数据开发', '数据分析', '数据运营']);
    expect(suggestKeywords(digest({ keywords: ['MySQL', 'Excel'], headline: '数据分析' }), [], '').related).toEqual(['数据开发', '数据运营']);
  });

  it('fills related from library titles that recur and overlap a pick', () => {
    const titles = ['数据分析助理', ' 数据分析助理 ', '数据分析助理  ', '行政', '行政', '无关岗位', '无关岗位'];
    const groups = suggestKeywords(digest({ keywords: ['SQL'] }), titles, '');
    expect(groups.related).toEqual(['数据开发', '数据分析', '数据分析助理']);
  });

  it('shows nothing when the keyword covers every open role', () => {
    expect(suggestKeywords(null, [], '管培生储备干部运营专员项目助理行政专员')).toEqual({ best: [], related: [], open: [], profileEmpty: true });
  });

  it('takes nothing for a limit of 0', () => {
    expect(suggestKeywords(analyst, [], '', { best: 0, open: 0 })).toMatchObject({ best: [], open: [] });
  });
});

describe('table and library helpers', () => {
  it('matches skill words as plain substrings', () => {
    expect(rolesFromTable('Google BigQuery', skillRoleTable)).toEqual(['后端开发', '数据运营']);
    expect(rolesFromTable('  ', skillRoleTable)).toEqual([]);
  });

  it('orders recurring titles by count, then first seen', () => {
    expect(libraryTitleSuggestions(['数据B', '数据A', '数据A', '数据B', '数据A', '数据C', '数据C'], ['数据'], 2)).toEqual(['数据A', '数据B']);
  });
});
