import { describe, expect, it } from 'vitest';
import { decodeBasicEntities, extractPageText, htmlToLines, JdFetchError, judgeFetchedPage, type FetchedPage } from './pageText';
import { testSites } from './testFixtures';

const duties = '<h2>岗位职责</h2><ul><li>负责数据报表的搭建与维护；</li><li>参与业务分析。</li></ul>';
const html = (body: string, title = '数据分析师') => `<html><head><title>${title}</title><script>var a = "<p>岗位职责</p>";</script></head><body>${body}</body></html>`;
const page = (fields: Partial<FetchedPage>): FetchedPage => ({ status: 200, contentType: 'text/html; charset=utf-8', body: html(duties), finalUrl: 'https://jobs.example.com/1', requestedUrl: 'https://jobs.example.com/1', ...fields });

function refusal(fields: Partial<FetchedPage>): JdFetchError {
  try {
    judgeFetchedPage(page(fields), testSites);
  } catch (error) {
    if (error instanceof JdFetchError) return error;
    throw error;
  }
  throw new Error('the page was accepted');
}

describe('htmlToLines and decodeBasicEntities', () => {
  it('keeps a "<" that opens no tag as text', () => {
    expect(htmlToLines('<p>薪资 <5k 不谈，要求 3‹年限<5 的候选人</p><p>a < b, c<>d, e</x></p>')).toEqual(['薪资 <5k 不谈，要求 3‹年限<5 的候选人', 'a < b, c<>d, e']);
  });

  it('drops removed elements, comments and tags, and breaks lines at blocks', () => {
    const lines = htmlToLines('<header>头部</header><!-- <p>注释</p> --><style>p{}</style><div>甲<b>乙</b>\u3000\t丙</div><br/><template>模板</template>尾<script>未闭合');
    expect(lines).toEqual(['头部', '甲 乙 丙', '尾 未闭合']);
  });

  it('decodes six entities with &amp; last', () => {
    expect(decodeBasicEntities('&NBSP;&lt;&GT;&quot;&#39;&apos;&amp;lt;&amp;nbsp;&copy;')).toBe(` <>"''&lt;&nbsp;&copy;`);
    expect(htmlToLines('<p>A&amp;nbsp;B</p>')).toEqual(['A&nbsp;B']);
  });
});

describe('extractPageText', () => {
  it('prefers the jobdetail-box container and keeps its risk notices', () => {
    const body = '<div class="x JobDetail-Box"><div>风险提示：请核实</div><div>负责数据分析工作</div></div>\n </div><div>页脚 风险提示</div>';
    expect(extractPageText(html(body))).toEqual({ title: '数据分析师', text: '风险提示：请核实\n负责数据分析工作', fromContainer: true });
  });

  it('takes the whole mainContent element, and job-description elements', () => {
    expect(extractPageText(html('<div class="mainContent">岗位职责：负责分析<div>其内</div>其外</div><div>页脚</div>')).text).toBe('岗位职责：负责分析\n其内\n其外');
    expect(extractPageText(html('<section id="job_description">岗位职责：负责分析</section><p>尾</p>')).text).toBe('岗位职责：负责分析');
  });

  it.each([
    ['nested markup after a heading', '<div class="job-detail"><h3>职位描述与任职要求如下所示</h3><p>岗位职责：负责数据分析</p></div><p>相关职位</p>', '职位描述与任职要求如下所示\n岗位职责：负责数据分析'],
    ['nested elements of its own name', '<div class="jobdetail-box"><div><div>岗位职责</div></div><div>负责数据分析</div></div><div>页脚</div>', '岗位职责\n负责数据分析'],
    ['a closing tag inside a comment or a script', '<div class="job-desc">岗位职责<!-- </div> --><script>"</div>"</script><p>负责数据分析</p></div><p>尾</p>', '岗位职责\n负责数据分析'],
    ['an element never closed', '<section class="job-desc"><p>岗位职责：负责数据分析</p>', '岗位职责：负责数据分析'],
  ])('takes the whole container element: %s', (_case, body, text) => {
    expect(extractPageText(html(body))).toEqual({ title: '数据分析师', text, fromContainer: true });
  });

  it('falls back to the whole page without risk notices when a container is too short', () => {
    const result = extractPageText(html('<div class="jobdetail-box">短</div></div><p>风险提示：谨防诈骗</p><p>岗位职责：负责分析</p>'));
    expect(result).toEqual({ title: '数据分析师', text: '短\n岗位职责：负责分析', fromContainer: false });
  });

  it('ignores class values in single quotes', () => {
    expect(extractPageText(html("<div class='jobdetail-box'>岗位职责：负责数据</div></div><p>尾巴</p>")).fromContainer).toBe(false);
  });
});

describe('judgeFetchedPage', () => {
  it.each([
    [{ status: 404 }, '该链接返回 HTTP 404，请打开原页查看或粘贴公告正文。', true],
    [{ status: 410 }, '该链接返回 HTTP 410，请打开原页查看或粘贴公告正文。', true],
    [{ status: 500 }, '该链接返回 HTTP 500，请打开原页查看或粘贴公告正文。', false],
    [{ status: 429 }, '该网站暂时限制访问频率。请稍后重试，或打开原页复制公告正文。', true],
    [{ contentType: 'application/pdf' }, '该链接不是网页正文（可能是 PDF 或附件）。请复制公告文字后粘贴。', false],
    [{ status: 403, contentType: 'application/json' }, '该链接返回 HTTP 403，请打开原页查看或粘贴公告正文。', true],
    [{ status: 403, body: html('<p>欢迎访问本站，这是一个普通的页面，里面写了一些内容。</p>') }, '该链接返回 HTTP 403，请打开原页查看或粘贴公告正文。', true],
    [{ body: html(`${duties}<p>该职位已下线</p>`) }, '这个岗位已经停止招聘或下架了，请打开原链接确认。', true],
    [{ body: html(`${duties}<p>${'\ufffd\ufffd职'.repeat(40)}</p>`) }, '页面文字的编码无法识别，读出的是乱码。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。', false],
    [{ contentType: 'text/markdown', body: `岗位职责\n${'\ufffd'.repeat(550)}` }, '页面文字的编码无法识别，读出的是乱码。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。', false],
    [{ body: html('<p>请完成安全验证后继续</p>') }, '该页面需要安全验证。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。', true],
    [{ body: html('<p>Too Many Requests</p>') }, '该网站限制访问频率，请打开原链接查看或稍后重试。', true],
    [{ body: html('<body></body><script>render()</script>') }, '页面里几乎没有可读文字（大概率是脚本渲染的）。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。', false],
    [{ body: html(`<p>${'介'.repeat(150)}</p>`) }, '这个页面里可读的正文很少。请在浏览器打开原岗位，复制岗位职责和任职要求，再粘贴到公告正文框。', false],
    [{ body: html(`<p>投递简历 公司规模 所在地址 ${'介'.repeat(200)}</p>`, '数据分析师-甲公司') }, '数据分析师-甲公司 页面里没有填写岗位职责和任职要求。请在「公告正文」里手动补充，或换一条岗位。', false],
    [{ body: html(`<p>首页 登录 注册 关于我们 ${'介'.repeat(200)}</p>`) }, '这个链接打开的是网站首页或列表页，不是具体的岗位公告。请在里面点开具体岗位，复制那个详情页的链接（或者直接把公告正文粘贴进来）。', false],
  ])('refuses %o', (fields, message, manualOnly) => {
    const error = refusal(fields);
    expect([error.message, error.manualOnly]).toEqual([message, manualOnly]);
  });

  it('judges closed marks in the posting, not in the lists beside it', () => {
    const sidebar = '<aside><ul><li><a href="/2">数据专员（已停止招聘）</a></li></ul></aside>';
    expect(judgeFetchedPage(page({ body: html(`${duties}${sidebar}`) }), testSites).text).toContain('负责数据报表');
    expect(judgeFetchedPage(page({ body: html(`<div class="job-desc">${duties}</div><ul><li><a href="/2">该职位已关闭</a></li></ul>`) }), testSites).text).toContain('参与业务分析');
    expect(refusal({ body: html(`<div class="job-desc">${duties}<p>该职位已暂停招聘</p></div>${sidebar}`) }).message).toBe('这个岗位已经停止招聘或下架了，请打开原链接确认。');
    expect(refusal({ body: html(duties, '数据分析师（已停止招聘）') }).message).toBe('这个岗位已经停止招聘或下架了，请打开原链接确认。');
  });

  it.each([
    ['a related-jobs list outside any container', `${duties}<div class="related"><div>前端工程师（已停止招聘）</div><div>测试工程师 (职位已关闭) 10-15K</div></div>`, false],
    ['a status in a list item of the container', `<div class="job-desc">${duties}<ul><li>招聘状态：已停止招聘</li></ul></div>`, true],
    ['a closed notice among the duties', `${duties}<div>抱歉，该职位已关闭，去看看其他职位吧</div>`, true],
    ['the posting’s own name marked closed', `<h1>数据分析师（已停止招聘）</h1>${duties}<div>前端工程师（已停止招聘）</div>`, true],
    ['a closed plain-text posting', '', true],
  ])('judges the posting’s own status line: %s', (_, body, closed) => {
    const fields = body === '' ? { contentType: 'text/plain', body: `岗位职责：负责数据报表\n状态：该职位已下线` } : { body: html(body, '数据分析师-甲公司') };
    if (closed) expect(refusal(fields).message).toBe('这个岗位已经停止招聘或下架了，请打开原链接确认。');
    else expect(judgeFetchedPage(page(fields), testSites).text).toContain('负责数据报表');
  });

  it('names the login page of the final host behind a login wall', () => {
    const error = refusal({ status: 403, body: html('<p>请先登录</p>'), finalUrl: 'https://m.board-one.test/job/1' });
    expect([error.message, error.manualOnly, error.loginUrl]).toEqual(['该页面要求登录才能查看。请在浏览器登录后打开原岗位，再复制正文。', true, 'https://www.board-one.test/login']);
  });

  it('passes a login phrase beside a duty heading, and a short page with a heading', () => {
    expect(judgeFetchedPage(page({ body: html(`<p>登录后查看更多</p>${duties}`) }), testSites).text).toContain('岗位职责');
    const short = `<p>岗位职责：${'责'.repeat(140)}</p>`;
    expect(judgeFetchedPage(page({ body: html(short) }), testSites).text).toBe(`岗位职责：${'责'.repeat(140)}`);
  });

  it('cuts before an emoji astride the limit', () => {
    const result = judgeFetchedPage(page({ contentType: 'text/markdown', body: `岗位职责\n${'字'.repeat(23994)}\u{1F600}` }), testSites);
    expect(result.text).toHaveLength(23999);
    expect(result.text.endsWith('字')).toBe(true);
  });

  it('reads a text reply with its given title and cuts to the limit', () => {
    const result = judgeFetchedPage(page({ contentType: 'text/markdown', title: ' 标题 ', body: `岗位职责\n${'字'.repeat(30000)}` }), testSites);
    expect(result.title).toBe('标题');
    expect(result.text).toHaveLength(24000);
  });
});
