// Target roles offered under the search form: from the profile's major, headline, skills and
// directions, from titles that recur in the library, and roles open to every major. Runs on
// every keystroke, so it stays linear in the library titles.
import type { ResumeDigest } from './resumeEvidence';
import { hasCjkIdeograph } from './text';

export const majorRoleTable: [string[], string[]][] = [
  [['计算机', '软件', '人工智能', '大数据', '网络工程', '信息安全'], ['软件开发', '后端开发', '算法工程师']],
  [['电子', '通信', '自动化', '电气'], ['嵌入式开发', '硬件工程师', '自动化工程师']],
  [['机械', '车辆', '材料', '工业工程'], ['机械工程师', '工艺工程师', '结构工程师']],
  [['数学', '统计', '数据科学'], ['数据分析', '算法工程师', '数据运营']],
  [['金融', '经济', '会计', '财务', '审计'], ['财务分析', '会计', '审计']],
  [['工商管理', '市场营销', '人力资源'], ['市场营销', '人力资源', '运营专员']],
  [['汉语言', '新闻', '传播', '广告'], ['内容运营', '新媒体运营', '文案策划']],
  [['法学', '法律'], ['法务专员', '律师助理']],
  [['英语', '日语', '翻译', '外语'], ['外贸专员', '翻译', '英语教师']],
  [['教育', '师范', '学前'], ['教师', '教研', '课程顾问']],
  [['医学', '护理', '药学', '公共卫生'], ['医学编辑', '健康管理', '护士']],
  [['化学', '化工', '生物', '环境'], ['研发工程师', '化验员', '环保工程师']],
  [['设计', '美术', '视觉', '数字媒体'], ['UI 设计', '平面设计', '产品设计']],
  [['土木', '建筑', '工程管理'], ['土建工程师', '工程造价', '施工员']],
  [['物流', '供应链'], ['供应链专员', '物流专员']],
];

export const skillRoleTable: [string[], string[]][] = [
  [['sql', 'mysql', 'hive'], ['数据开发', '数据分析']],
  [['java'], ['Java 开发']],
  [['javascript', 'typescript', 'react', 'vue'], ['前端开发']],
  [['go', 'golang', 'c++'], ['后端开发']],
  [['excel', 'tableau', 'power bi', 'bi'], ['数据运营']],
  [['figma', 'photoshop', 'sketch'], ['UI 设计']],
  [['剪辑', '视频'], ['视频剪辑', '新媒体运营']],
  [['文案', '写作', '编辑'], ['文案策划']],
];

export const openRoles = ['管培生', '储备干部', '运营专员', '项目助理', '行政专员'];

const MAX_CHARS = 14;

export function normaliseKeyword(text: string | null | undefined): string {
  return (text ?? '').trim().replace(/\s+/g, ' ').toLowerCase();
}

export function rolesFromTable(text: string, table: [string[], string[]][]): string[] {
  const normalised = normaliseKeyword(text);
  if (normalised === '') return [];
  return table.flatMap(([words, roles]) => (words.some((word) => normalised.includes(word.toLowerCase())) ? roles : []));
}

export function libraryTitleSuggestions(titles: string[], chosen: string[], count: number): string[] {
  const forms = new Map<string, { count: number; spelling: string }>();
  for (const raw of titles) {
    const title = raw.trim();
    if (title === '' || !hasCjkIdeograph(title) || title.length > MAX_CHARS) continue;
    const key = normaliseKeyword(title);
    const form = forms.get(key);
    if (form) {
      form.count++;
      form.spelling = title;
    } else {
      forms.set(key, { count: 1, spelling: title });
    }
  }
  const picks = chosen.map((text) => text.trim()).filter((text) => text !== '');
  return [...forms.values()]
    .filter((form) => form.count >= 2 && picks.some((pick) => form.spelling.includes(pick) || pick.includes(form.spelling)))
    .sort((a, b) => b.count - a.count)
    .slice(0, count)
    .map((form) => form.spelling);
}

export interface KeywordSuggestionGroups {
  best: string[];
  related: string[];
  open: string[];
  profileEmpty: boolean;
}

export function suggestKeywords(
  candidate: ResumeDigest | null | undefined,
  libraryTitles: string[],
  currentKeyword: string,
  limits: { best?: number; related?: number; open?: number } = {},
): KeywordSuggestionGroups {
  const taken = new Set<string>();
  const keyword = normaliseKeyword(currentKeyword);
  const pick = (candidates: string[], max: number, into: string[] = []): string[] => {
    for (const raw of candidates) {
      if (into.length >= max) break;
      const text = raw.trim();
      if (text === '' || !hasCjkIdeograph(text) || text.length > MAX_CHARS) continue;
      const form = normaliseKeyword(text);
      if (taken.has(form)) continue;
      if (keyword !== '' && (form.includes(keyword) || keyword.includes(form))) continue;
      taken.add(form);
      into.push(text);
    }
    return into;
  };
  const major = candidate?.major ?? '';
  const headline = candidate?.headline ?? '';
  const keywords = candidate?.keywords ?? [];
  const roleHints = candidate?.roleHints ?? [];
  const bestLimit = limits.best ?? 3;
  const relatedLimit = limits.related ?? 4;
  const best = pick([headline, ...rolesFromTable(`${major} ${headline}`, majorRoleTable), ...roleHints], bestLimit);
  const related = pick([...rolesFromTable(keywords.join(' '), skillRoleTable), ...roleHints], relatedLimit);
  if (related.length < relatedLimit) pick(libraryTitleSuggestions(libraryTitles, [...best, ...related], 2), relatedLimit, related);
  const open = pick(openRoles, limits.open ?? 3);
  const profileEmpty = !candidate || (major.trim() === '' && headline.trim() === '' && keywords.length === 0 && roleHints.length === 0);
  return { best, related, open, profileEmpty };
}
