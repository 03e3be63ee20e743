// Interface figures of the Radar tab: filtering and sorting both result lists on every
// keystroke in the result filter, at the most the two searches bring back (60 + 120), and
// hiding the web results the official list also holds.
import { bench, describe } from 'vitest';
import { filterAndSortResults, type RadarResult } from '../ui/src/jobs/views/radar/radarResults';
import { dropOfficialDuplicates } from '../ui/src/jobs/webDiscovery';

const result = (index: number, source: 'web' | 'ncss'): RadarResult => ({
  id: `${source}:${index}`,
  title: `${['数据分析', '运营', '算法', '产品'][index % 4]}${['助理', '专员', '工程师'][index % 3]} ${index}`,
  url: source === 'web' ? `https://jobs${index % 9}.example.com/posting/${index}?utm_source=x` : `https://graduate-jobs.example/student/jobs/${index}/detail.html`,
  company: `示例科技有限公司${index}`,
  city: index % 2 ? '杭州' : '上海',
  salary: '面议',
  tags: [],
  source,
  sourceLabel: source === 'web' ? '网络发现' : '国家大学生就业服务平台',
  official: source === 'ncss',
  fit: (index * 37) % 100,
  fitReason: '命中：SQL、Excel · 方向：数据分析',
  discoveryNote: '负责 SQL 报表、Excel 建模与数据可视化，参与业务分析。'.repeat(3),
  publishedAt: `2026-${String((index % 12) + 1).padStart(2, '0')}-${String((index % 28) + 1).padStart(2, '0')}`,
});

const official = Array.from({ length: 60 }, (_, index) => result(index, 'ncss'));
const web = Array.from({ length: 120 }, (_, index) => result(index, 'web'));
const typed = '数据分析工程师';

describe('radar tab', () => {
  bench('filter and sort both lists, typing seven characters', () => {
    for (let length = 0; length <= typed.length; length++) {
      const text = typed.slice(0, length);
      filterAndSortResults(official, { text, sort: 'fit' });
      filterAndSortResults(web, { text, sort: 'latest' });
    }
  });

  bench('dropOfficialDuplicates of 120 web results against 60 official ones', () => {
    dropOfficialDuplicates(web, official);
  });
});
