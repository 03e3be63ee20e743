// A quick fit score for search results and pastes, without a model: skill keywords, likely
// directions and the user's keyword raise it; the wrong track, senior roles, low-fit job kinds
// and listing pages lower it.
import type { Track } from './records';
import { matchesKeyword, type ResumeDigest } from './resumeEvidence';

export interface PostingFit {
  fit: number;
  fitReason: string;
  fitHits: string[];
  cityMatch: boolean;
}

export const campusMarkers = ['校招', '校园招聘', '应届', '应届生', '实习', '管培', '管理培训生', '储备干部', '春招', '秋招', '毕业生'];
export const seniorMarkers = ['高级', '资深', '专家', '主管', '总监', '经理', '负责人', '3年以上', '3 年以上', '5年以上', '5 年以上', '五年', '十年', '10年以上', '社招', '社会招聘', '总监级'];
export const lowFitJobKinds = ['销售代表', '电话销售', '客服', '保险代理', '房产经纪', '司机', '保安', '店员', '店长', '促销', '导购', '外卖', '配送', '普工', '操作工'];
export const aggregatePageMarkers = ['职位列表', '搜索结果', '招聘会', '招聘频道', '岗位列表', '人才网首页', '工资待遇', '薪资待遇', '招聘汇总', '岗位汇总', '大全'];
export const roleSuffixes = ['工程师', '实习生', '分析师', '分析', '开发', '运营', '教师', '专员', '助理'];

export function normalizeCity(text: string | null | undefined): string {
  return (text ?? '').trim().replace(/市$/, '');
}

// The keyword without its role suffix ("数据分析师" → "数据"), when enough is left.
export function withoutRoleSuffix(keyword: string): string {
  const suffix = roleSuffixes.find((candidate) => keyword.endsWith(candidate));
  if (!suffix || keyword.length - suffix.length <= 1) return '';
  return keyword.slice(0, -suffix.length).trim();
}

export function isAggregateTitle(title: string): boolean {
  return aggregatePageMarkers.some((marker) => title.includes(marker)) || /\d\s*条/.test(title);
}

export interface FitOptions {
  profile?: ResumeDigest | null;
  target?: string;
  track?: Track;
  extraText?: string;
  expectedCity?: string;
}

export function scorePostingFit(posting: { title?: string; company?: string; city?: string }, options: FitOptions = {}): PostingFit {
  const title = posting.title ?? '';
  const text = `${title} ${posting.company ?? ''} ${options.extraText ?? ''}`;
  const lower = text.toLowerCase();
  const target = options.target ?? '';
  const track = options.track ?? 'campus';
  const keywordHits = (options.profile?.keywords ?? []).filter((keyword) => matchesKeyword(keyword, lower));
  const directionHits = (options.profile?.roleHints ?? []).filter((hint) => matchesKeyword(hint, lower));
  const targetHit = target.trim() !== '' && matchesKeyword(target, lower);
  const anyHit = keywordHits.length > 0 || directionHits.length > 0 || targetHit;

  let score = 12 * Math.min(keywordHits.length, 4) + 10 * Math.min(directionHits.length, 3) + (targetHit ? 20 : 0);
  const campusCount = campusMarkers.filter((marker) => text.includes(marker)).length;
  const seniorCount = seniorMarkers.filter((marker) => text.includes(marker)).length;
  if (track === 'campus' || track === 'intern') {
    score += 6 * Math.min(campusCount, 2);
    if (seniorCount > 0) score -= 25 + 8 * (seniorCount - 1);
    if (track === 'intern' && text.includes('实习')) score += 8;
  } else {
    score += 2 * Math.min(campusCount, 1);
  }
  if (lowFitJobKinds.some((kind) => text.includes(kind))) score -= 35;
  const aggregate = isAggregateTitle(title);
  if (aggregate) score -= 20;
  score += anyHit ? 12 : -8;
  score = Math.min(100, Math.max(0, score));
  if (!anyHit) score = Math.min(score, 20);

  const reasons: string[] = [];
  if (targetHit) reasons.push('对口');
  if (keywordHits.length > 0) reasons.push(`命中：${keywordHits.slice(0, 3).join('、')}`);
  if (directionHits.length > 0) reasons.push(`方向：${directionHits.slice(0, 2).join('、')}`);
  if (campusCount > 0) reasons.push('校招/实习');
  if (seniorCount > 0) reasons.push('偏资深');
  if (aggregate) reasons.push('聚合页');
  if (reasons.length === 0) reasons.push('未命中专业方向');

  const city = normalizeCity(options.expectedCity);
  return {
    fit: score,
    fitReason: reasons.join(' · '),
    fitHits: [...keywordHits.slice(0, 6), ...directionHits.slice(0, 4)],
    cityMatch: city !== '' && (posting.city ?? '').includes(city),
  };
}

export function buildSiteQueries(keyword: string, city = '', options: { profile?: ResumeDigest | null; maxQueries?: number } = {}): string[] {
  const main = keyword.trim();
  if (main === '') return [];
  const queries = [main];
  const add = (query: string) => {
    if (query !== '' && !queries.includes(query)) queries.push(query);
  };
  add(withoutRoleSuffix(main));
  for (const hint of (options.profile?.roleHints ?? []).slice(0, 3)) {
    if (hint.trim() !== '' && hint !== main) add(hint);
  }
  if (queries.length === 1 && city.trim() !== '') add(`${main} ${normalizeCity(city)}`);
  return queries.slice(0, options.maxQueries ?? 6);
}
