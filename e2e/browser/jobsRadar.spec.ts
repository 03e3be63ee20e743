// The jobs page's Radar tab against the bridge double: both searches, the web result the official
// list also holds, the not-configured web search, and the preview's posting text with the host's
// own failure messages.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { desktopBootstrap, installBridgeDouble, recordedCalls, settingsDocument, type Answer } from './bridgeDouble';

const ncssHost = new URL(JSON.parse(readFileSync(resolve('../shell/ncss_site.json'), 'utf8')).jobListUrl).host;
const officialUrl = (jobId: string) => `https://${ncssHost}/student/jobs/${jobId}/detail.html`;

const profile = {
  version: 1,
  basics: { fullName: '林悦', jobTitle: '数据分析师' },
  modules: [
    { id: 'edu', kind: 'education', title: '教育经历', text: '', items: [{ institution: '示例大学', degree: '本科', field: '统计学', startDate: '2021-09', endDate: '2025-06' }] },
    { id: 'skills', kind: 'skills', title: '技能', text: '', items: [{ name: '数据', skills: ['SQL', 'Excel'] }] },
  ],
  updatedAtEpochMs: 1,
};

const officialReply = {
  status: 200,
  contentType: 'application/json',
  body: JSON.stringify({
    flag: true,
    data: {
      list: [
        { jobId: '42', jobName: '数据分析师（2026届校园招聘）', recName: '示例数据科技有限公司', areaCodeName: '杭州', lowMonthPay: 8, highMonthPay: 12, degreeName: '本科', major: '统计学', headCount: '5', recTags: '五险一金，双休' },
        { jobId: '43', jobName: '商业分析助理', recName: '示例零售集团', areaCodeName: '上海' },
      ],
    },
  }),
};

const onlyWebLink = 'https://careers.example.com/jobs/9001';
const webReply = {
  status: 200,
  errorCode: null,
  body: JSON.stringify({
    results: [
      // The official posting again, spelled with a tracking parameter: hidden from the web list.
      { title: '示例数据科技 数据分析师 校园招聘', url: `${officialUrl('42')}?utm_source=search`, snippet: '官方职位页', rerank_score: 0.9 },
      { title: '数据分析实习生 - 示例互联网公司', url: onlyWebLink, snippet: '负责业务数据分析与看板搭建，熟悉 SQL。', site_name: '示例互联网公司', date: '2026-11-20', rerank_score: 0.8 },
    ],
  }),
};

async function openRadar(page: Page, answers: Record<string, Answer>) {
  await installBridgeDouble(page, {
    answers: {
      get_bootstrap_context: { resolve: desktopBootstrap },
      list_documents: { resolve: [] },
      get_career_profile: { resolve: profile },
      jobs_list_library: { resolve: { items: [], total: 0 } },
      jobs_fetch_ncss: { resolve: officialReply },
      jobs_web_search: { resolve: webReply },
      ...answers,
    },
    settings: settingsDocument({ theme: 'light' }),
  });
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.goto('/jobs?tab=radar');
  await expect(page.getByTestId('radar-tab')).toBeVisible();
}

async function search(page: Page, keyword = '数据分析师') {
  await page.getByRole('textbox', { name: '目标岗位，如：数据分析师' }).fill(keyword);
  await page.getByRole('button', { name: '搜索', exact: true }).click();
}

test.describe('Radar search', () => {
  test('runs both searches and hides a web result the official list also holds', async ({ page }) => {
    await openRadar(page, {});
    await expect(page.getByTestId('radar-suggestions')).toBeVisible();
    await search(page);
    const official = page.getByTestId('radar-official-card');
    await expect(official).toHaveCount(2);
    await expect(official.first()).toContainText('8–12K/月');
    const web = page.getByTestId('radar-web-card');
    await expect(web).toHaveCount(1);
    await expect(web).toContainText('数据分析实习生');
    await expect(page.getByTestId('radar-web-count')).toHaveText('共 1 条');
    expect((await recordedCalls(page, 'jobs_fetch_ncss')).length).toBeGreaterThan(0);
    expect((await recordedCalls(page, 'jobs_web_search')).length).toBeGreaterThan(0);
    await page.screenshot({ path: '../build/ui-jobs-radar.png', fullPage: true });

    await page.getByRole('combobox', { name: '来源' }).selectOption('ncss');
    await expect(page.getByTestId('radar-web-section')).toHaveCount(0);
    await expect(official).toHaveCount(2);
    await page.getByRole('button', { name: '清除筛选' }).click();
    await page.getByRole('textbox', { name: '按标题 / 公司 / 摘要过滤…' }).fill('零售');
    await expect(official).toHaveCount(1);
    await expect(page.getByTestId('radar-web-section')).toContainText('没有符合筛选条件的结果。');
  });

  test('a result already in the library opens its detail view instead of the preview', async ({ page }) => {
    const stored = { id: officialUrl('42'), title: '数据分析师（2026届校园招聘）', url: officialUrl('42'), company: '示例数据科技有限公司', city: '杭州', salary: '8–12K/月', source: 'ncss', sourceLabel: '国家大学生就业服务平台', official: true, posting: null, parsed: null, rawText: '岗位职责：负责数据分析。', createdAtEpochMs: 1, updatedAtEpochMs: 1 };
    await openRadar(page, { jobs_list_library: { resolve: { items: [stored], total: 1 } }, jobs_get_job: { resolve: stored } });
    await search(page);
    const card = page.getByTestId('radar-official-card').filter({ hasText: '数据分析师（2026届校园招聘）' });
    await expect(card).toContainText('已在岗位库');
    await expect(card.getByRole('button', { name: '已加入' })).toBeDisabled();
    await card.click();
    await expect(page.getByTestId('job-detail')).toBeVisible();
    await expect(page.getByTestId('radar-preview')).toHaveCount(0);
  });

  test('an added result opens from the Radar though a Library filter hides it, and nothing opens by itself later', async ({ page }) => {
    const stored = { id: officialUrl('42'), title: '数据分析师（2026届校园招聘）', url: officialUrl('42'), company: '示例数据科技有限公司', city: '杭州', salary: '8–12K/月', source: 'ncss', sourceLabel: '国家大学生就业服务平台', official: true, posting: null, parsed: null, rawText: '岗位职责：负责数据分析。', createdAtEpochMs: 1, updatedAtEpochMs: 1 };
    await openRadar(page, { jobs_save_postings: { resolve: 1 }, jobs_get_job: { resolve: stored }, jobs_run_json_stream: { reject: 'no model here' } });
    // The Library lists thin texts only, and this posting's text is not thin.
    await page.getByRole('tab', { name: /岗位库/ }).click();
    await page.getByRole('combobox', { name: '全部正文' }).selectOption('thin');
    await page.getByRole('tab', { name: '岗位雷达' }).click();
    await search(page);
    const card = page.getByTestId('radar-official-card').filter({ hasText: '数据分析师（2026届校园招聘）' });
    await card.getByRole('button', { name: '加入岗位库' }).click();
    await expect(card).toContainText('已在岗位库');
    await card.click();
    const detail = page.getByTestId('job-detail');
    await expect(detail).toContainText('数据分析师（2026届校园招聘）');
    await detail.getByRole('button', { name: '返回上一步' }).click();
    await expect(detail).toHaveCount(0);
    // The filter is cleared and the posting is listed now: the detail view stays closed.
    await page.evaluate((item) => (window.__bridgeDouble.answers.jobs_list_library = { resolve: { items: [item], total: 1 } }), stored);
    await page.getByRole('tab', { name: /岗位库/ }).click();
    await page.getByRole('button', { name: '清除筛选' }).click();
    await expect(page.getByTestId('jobs-library-row')).toHaveCount(1);
    await expect(detail).toHaveCount(0);
  });

  test('a search still running when the page is left writes nothing into the next visit', async ({ page }) => {
    await openRadar(page, { jobs_fetch_ncss: { hold: true }, jobs_web_search: { hold: true } });
    await search(page);
    await expect.poll(async () => (await recordedCalls(page, 'jobs_web_search')).length).toBeGreaterThan(0);
    await page.getByTestId('side-rail').getByRole('link', { name: '首页' }).click();
    await expect(page.getByTestId('radar-tab')).toHaveCount(0);
    await page.evaluate(([official, web]) => {
      window.__bridgeDouble.settle('jobs_fetch_ncss', { resolve: official });
      window.__bridgeDouble.settle('jobs_web_search', { resolve: web });
    }, [officialReply, webReply]);
    await page.getByTestId('side-rail').getByRole('link', { name: '求职' }).click();
    await expect(page.getByTestId('radar-tab')).toBeVisible();
    await expect(page.getByRole('textbox', { name: '目标岗位，如：数据分析师' })).toHaveValue('');
    await expect(page.getByTestId('radar-official-card')).toHaveCount(0);
    await expect(page.getByTestId('radar-web-section')).toHaveCount(0);
  });

  test('shows the not-configured box for the web search, and a failed site fetch in the user\'s words with the host message as details', async ({ page }) => {
    await openRadar(page, {
      jobs_web_search: { resolve: { status: 0, body: '', errorCode: 'not_configured' } },
      jobs_fetch_ncss: { reject: '读取官方接口响应失败：响应正文超过大小上限' },
    });
    await search(page);
    await expect(page.getByTestId('radar-web-not-configured')).toHaveText('平台网页搜索暂未开放，请稍后再试。');
    await expect(page.getByTestId('radar-web-card')).toHaveCount(0);
    await expect(page.getByTestId('radar-search-error')).toContainText(/^暂时连不上国家大学生就业服务平台，请检查网络后再试。/);
    await expect(page.getByTestId('radar-search-error-details')).toHaveText('读取官方接口响应失败：响应正文超过大小上限');
    await expect(page.getByTestId('radar-search-error')).not.toContainText('没有返回有效职位数据');
    await page.screenshot({ path: '../build/ui-jobs-radar-not-configured.png', fullPage: true });
  });
});

test.describe('search-result preview', () => {
  test('a refused page fetch shows the host message and asks the platform nothing', async ({ page }) => {
    await openRadar(page, {
      jobs_fetch_page: { reject: '该地址不是公开网页，请直接粘贴公告正文。' },
      jobs_web_fetch: { resolve: { status: 200, errorCode: null, body: JSON.stringify({ title: 't', content: '岗位职责：负责数据分析。' }) } },
    });
    await search(page);
    await page.getByTestId('radar-web-card').click();
    await expect(page.getByTestId('radar-preview')).toBeVisible();
    await expect(page.getByRole('tablist')).toBeHidden();
    await page.getByTestId('radar-preview-read').click();
    await expect(page.getByTestId('radar-preview-message')).toHaveText('该地址不是公开网页，请直接粘贴公告正文。');
    expect(await recordedCalls(page, 'jobs_web_fetch')).toEqual([]);
    expect((await recordedCalls(page, 'jobs_fetch_page')).map((call) => call.args)).toEqual([{ url: onlyWebLink }]);
  });

  test('a page too large shows the host message, not a guess about PDFs', async ({ page }) => {
    await openRadar(page, {
      jobs_fetch_page: { reject: '读取页面正文失败：页面正文超过大小上限' },
      jobs_web_fetch: { resolve: { status: 0, body: '', errorCode: 'network' } },
    });
    await search(page);
    await page.getByTestId('radar-web-card').click();
    await page.getByTestId('radar-preview-read').click();
    await expect(page.getByTestId('radar-preview-message')).toHaveText('读取页面正文失败：页面正文超过大小上限');
  });

  test('a fetched page is judged in a worker, away from the window', async ({ page }) => {
    const workers: string[] = [];
    page.on('worker', (worker) => workers.push(worker.url()));
    const body = '<html><head><title>数据分析实习生</title></head><body><div class="job-detail"><h3>职位描述</h3><p>岗位职责：负责业务数据分析与看板搭建，输出周报与专题分析。</p></div><aside><ul><li><a href="/2">数据专员（已停止招聘）</a></li></ul></aside></body></html>';
    await openRadar(page, { jobs_fetch_page: { resolve: { status: 200, contentType: 'text/html; charset=utf-8', body, finalUrl: onlyWebLink } } });
    await search(page);
    await page.getByTestId('radar-web-card').click();
    await page.getByTestId('radar-preview-read').click();
    await expect(page.getByTestId('radar-preview-text')).toContainText('职位描述\n岗位职责：负责业务数据分析与看板搭建');
    expect(workers.filter((url) => url.includes('pageJudge'))).toHaveLength(1);
    expect(await recordedCalls(page, 'jobs_web_fetch')).toEqual([]);
  });

  test('text read through the platform fetch carries its note', async ({ page }) => {
    await openRadar(page, {
      jobs_fetch_page: { resolve: { status: 200, contentType: 'text/html', body: '<html><body><div id="app"></div></body></html>', finalUrl: onlyWebLink } },
      jobs_web_fetch: {
        resolve: {
          status: 200,
          errorCode: null,
          body: JSON.stringify({ title: '数据分析实习生', content: '岗位职责：\n1. 负责业务数据分析与看板搭建；\n2. 输出周报与专题分析；\n任职要求：\n1. 统计、数学相关专业；\n2. 熟悉 SQL 与 Excel。' }),
        },
      },
    });
    await search(page);
    await page.getByTestId('radar-web-card').click();
    await page.getByTestId('radar-preview-read').click();
    await expect(page.getByTestId('radar-preview-text')).toContainText('负责业务数据分析与看板搭建');
    await expect(page.getByTestId('radar-preview-platform-note')).toHaveText('原站拦截了直接抓取，这份正文由平台搜索服务代为读取，可能与原页排版略有差异。');
    await page.screenshot({ path: '../build/ui-jobs-preview.png', fullPage: true });
    await page.getByRole('button', { name: '返回上一步' }).click();
    await expect(page.getByTestId('radar-web-card')).toHaveCount(1);
    await expect(page.getByRole('tablist')).toBeVisible();
  });

  test('adding from the preview stores the posting and counts it as added though its parse failed', async ({ page }) => {
    await openRadar(page, { jobs_save_postings: { resolve: 1 }, jobs_get_job: { resolve: null } });
    await search(page);
    await page.getByTestId('radar-web-card').click();
    await page.getByTestId('radar-preview').getByRole('button', { name: '加入岗位库' }).click();
    await expect(page.getByTestId('radar-preview').getByRole('button', { name: '已加入' })).toBeDisabled();
    await expect(page.getByTestId('radar-preview')).toContainText('读取岗位与公告');
    const saved = await recordedCalls(page, 'jobs_save_postings');
    expect(saved.map((call) => (call.args.input as { items: { url: string; source: string }[] }).items.map((item) => [item.url, item.source]))).toEqual([[[onlyWebLink, 'web']]]);
    await page.getByRole('button', { name: '返回上一步' }).click();
    await expect(page.getByTestId('radar-add-status')).toHaveText('已加入岗位库，但正文抓取或解析失败，可稍后在岗位详情页重试解析');
    await expect(page.getByTestId('radar-web-card')).toContainText('已在岗位库');
  });
});
