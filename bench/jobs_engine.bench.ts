// Interface figures of the jobs engine: keyword suggestions on every keystroke with a full
// library page of titles, page text of a 5 MB page with a description container and of one
// without (target: at most 300 ms each), and scoring and sorting a result list.
import { bench, describe } from 'vitest';
import { suggestKeywords } from '../ui/src/jobs/keywordSuggestions';
import { extractPageText } from '../ui/src/jobs/pageText';
import { scorePostingFit } from '../ui/src/jobs/postingFit';
import { emptyDigest } from '../ui/src/jobs/resumeEvidence';

const digest = { ...emptyDigest(), headline: '数据分析师', major: '统计学', keywords: ['SQL', 'Excel', 'Python', 'Tableau'], roleHints: ['数据分析', '数据运营', 'BI 分析'] };
const titles = Array.from({ length: 200 }, (_, index) => `${['数据分析', '运营', '算法', '产品'][index % 4]}${['助理', '专员', '工程师'][index % 3]}`);
const typed = '数据分析师岗位';

// A page of 5 MB with the markup a real announcement page carries: scripts, styles, nested
// blocks and navigation, entities, comments, and one description container near the end or
// none (then the whole page is read).
function bigPage(container: boolean): string {
  const block = '<div class="row"><nav><ul><li><a href="/jobs/1">首页</a></li><li><a href="/jobs/2">职位</a></li></ul></nav><span>负责数据分析&amp;报表</span><!-- c --><a href="/x">链接</a><script>var x = "<p>";</script></div>\n';
  const parts = ['<html><head><title>数据分析师</title><style>p{color:red}</style></head><body>'];
  let length = parts[0]!.length;
  while (length < 5 * 1024 * 1024) {
    parts.push(block);
    length += block.length;
  }
  if (container) parts.push('<div class="job-desc"><h3>职位描述</h3><p>岗位职责：负责数据分析报表的搭建与维护。</p></div>');
  parts.push('</body></html>');
  return parts.join('');
}
const pageWithContainer = bigPage(true);
const pageWithoutContainer = bigPage(false);

const results = Array.from({ length: 300 }, (_, index) => ({
  title: `${index % 5 === 0 ? '高级' : '2025届校园招聘-'}数据分析${index % 7 === 0 ? '128条' : '师'}`,
  company: `某某科技有限公司${index}`,
  city: index % 2 ? '杭州' : '上海',
  snippet: '负责 SQL 报表、Excel 建模与数据可视化，参与业务分析。'.repeat(4),
}));

describe('jobs engine', () => {
  bench('suggestKeywords, typing seven characters with 200 library titles', () => {
    for (let length = 1; length <= typed.length; length++) suggestKeywords(digest, titles, typed.slice(0, length));
  });

  bench('extractPageText of a 5 MB page with a description container', () => {
    extractPageText(pageWithContainer);
  }, { iterations: 5, warmupIterations: 1 });

  bench('extractPageText of a 5 MB page without one', () => {
    extractPageText(pageWithoutContainer);
  }, { iterations: 5, warmupIterations: 1 });

  bench('scorePostingFit and sort of 300 results', () => {
    results
      .map((result) => ({ ...result, ...scorePostingFit(result, { profile: digest, target: '数据分析', extraText: result.snippet, expectedCity: '杭州' }) }))
      .sort((a, b) => b.fit - a.fit);
  });
});
