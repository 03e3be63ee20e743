import { describe, expect, it } from 'vitest';
import { buildManualPosting, checkPastedPosting, fnv1aHex, hasDutySentences, hasNumberedDuties, isHomeOrListPage, isPostingShell, postingBodyQuality } from './postingText';

describe('fnv1aHex', () => {
  it.each([
    ['', '811c9dc5'],
    ['abc', '1a47e90b'],
  ])('%j gives %s', (text, hash) => {
    expect(fnv1aHex(text)).toBe(hash);
  });

  it('hashes UTF-16 code units, not bytes', () => {
    // One code unit 0x6570 for 数: the byte form would hash three UTF-8 bytes instead.
    let expected = 0x811c9dc5;
    expected = Math.imul(expected ^ 0x6570, 16777619) >>> 0;
    expect(fnv1aHex('数')).toBe(expected.toString(16).padStart(8, '0'));
  });
});

describe('text signals', () => {
  const duty = (n: number) => `${n}. 负责数据报表的整理与分析；`;

  it.each([
    [[duty(1), duty(2), duty(3)].join('\n'), true],
    [[duty(1), duty(2)].join('\n'), false],
    ['1. 短句；2. 短句；3. 短句；', false],
  ])('numbered duties in %j: %s', (text, expected) => {
    expect(hasNumberedDuties(text)).toBe(expected);
  });

  it('finds duty sentences with two verbs on two long lines', () => {
    const line = '负责用户增长项目，参与渠道投放策略的制定与复盘工作。';
    expect(line.length).toBeGreaterThanOrEqual(24);
    expect(hasDutySentences(`${line}\n${line}`)).toBe(true);
    expect(hasDutySentences(line)).toBe(false);
  });

  it('tells posting shells and home pages', () => {
    expect(isPostingShell('投递简历 公司规模 100人', '数据分析师-甲公司')).toBe(true);
    expect(isPostingShell('投递简历 公司规模 岗位职责', '数据分析师-甲公司')).toBe(false);
    expect(isHomeOrListPage('首页 登录 注册 关于我们', '')).toBe(true);
    expect(isHomeOrListPage('首页 登录 注册', '')).toBe(false);
  });

  it.each([
    ['岗位职责 三个字', 'empty'],
    ['岗位职责 四个字啊', 'ok'],
    ['一句普通的介绍文字', 'thin'],
    ['普'.repeat(120), 'ok'],
  ])('body quality of %j is %s', (text, quality) => {
    expect(postingBodyQuality(text)).toBe(quality);
  });
});

describe('checkPastedPosting', () => {
  it.each([
    ['岗位职责abc', false, '公告内容太短，请粘贴更完整的岗位描述（建议包含职责和要求）。'],
    ['岗位职责abcd', true, undefined],
    ['字'.repeat(250), false, '这段文字里没看到「岗位职责」「任职要求」等内容，请确认粘贴的是岗位公告正文。'],
    ['字'.repeat(300), true, undefined],
  ])('%j', (text, ok, warning) => {
    const check = checkPastedPosting(text);
    expect(check.ok).toBe(ok);
    expect(check.ok ? undefined : check.warning).toBe(warning);
  });
});

describe('buildManualPosting', () => {
  it('takes the title from the first line of fitting length', () => {
    const text = '\n  七个字的标题啊  \n岗位职责';
    expect(buildManualPosting({ text })).toMatchObject({ title: '七个字的标题啊', url: '', salary: '面议', source: 'manual', sourceLabel: '手动粘贴', official: false, tags: [] });
    expect(buildManualPosting({ text: 'a\nb' }).title).toBe('未命名岗位');
  });

  const duties = '岗位职责：\n1. 负责搭建业务数据看板，跟进核心经营指标；';
  it.each([
    ['数据分析师 | 甲科技有限公司 | 杭州 | 15-25K', { title: '数据分析师', company: '甲科技有限公司', city: '杭州', salary: '15-25K' }],
    ['数据分析师｜乙集团｜上海市｜面议', { title: '数据分析师', company: '乙集团', city: '上海市', salary: '面议' }],
    ['后端开发工程师  丙银行  深圳·南山区  20-30K·14薪', { title: '后端开发工程师', company: '丙银行', city: '深圳·南山区', salary: '20-30K·14薪' }],
    ['产品经理 - 8000-12000元/月 - 成都', { title: '产品经理', company: '', city: '成都', salary: '8000-12000元/月' }],
    ['岗位名称：运营专员\n公司：丁文化传媒有限公司\n工作地点：武汉\n薪资：6-8K', { title: '运营专员', company: '丁文化传媒有限公司', city: '武汉', salary: '6-8K' }],
    ['Data Analyst | Acme Inc. | 北京 | 20k-30k/month', { title: 'Data Analyst', company: 'Acme Inc.', city: '北京', salary: '20k-30k/month' }],
    ['数据分析师\n甲科技有限公司\n杭州 · 15-25K', { title: '数据分析师', company: '甲科技有限公司', city: '杭州', salary: '15-25K' }],
    ['Backend Engineer | Acme Inc. | Seattle, WA', { title: 'Backend Engineer', company: 'Acme Inc.', city: 'Seattle, WA', salary: '' }],
    ['Data Scientist - New York, NY', { title: 'Data Scientist', company: '', city: 'New York, NY', salary: '' }],
    ['Product Manager | Globex, Inc | Berlin, Germany', { title: 'Product Manager', company: 'Globex, Inc', city: 'Berlin, Germany', salary: '' }],
    ['Staff Backend Engineer, Payments Platform\nAbout the team', { title: 'Staff Backend Engineer, Payments Platform', company: '', city: '', salary: '' }],
    ['Senior Machine Learning Engineer (Recommendations and Ranking)\nAcme Inc. · San Francisco, CA · $195,000 – $235,000', { title: 'Senior Machine Learning Engineer (Recommendations and Ranking)', company: 'Acme Inc.', city: 'San Francisco, CA', salary: '$195,000 – $235,000' }],
    ['Data Engineer - €65,000 - €80,000 per year - Berlin, Germany', { title: 'Data Engineer', company: '', city: 'Berlin, Germany', salary: '€65,000 - €80,000 per year' }],
  ])('reads the head of %j into its fields', (head, fields) => {
    expect(buildManualPosting({ text: `${head}\n${duties}` })).toMatchObject({ ...fields, salary: fields.salary || '面议' });
  });

  it('keeps what the user typed over the head, and the posting\'s own city over the one it is filed under', () => {
    const text = `数据分析师 | 甲科技有限公司 | 杭州 | 15-25K\n${duties}`;
    expect(buildManualPosting({ text, title: '数据岗', company: '甲公司', city: '上海', salary: '面议' })).toMatchObject({ title: '数据岗', company: '甲公司', city: '杭州', salary: '面议' });
    expect(buildManualPosting({ text: `数据分析师\n${duties}`, city: '上海' }).city).toBe('上海');
  });

  it('keeps the id a stored paste was saved under, keyed on its opening line', () => {
    const text = `数据分析师 | 甲科技有限公司 | 杭州 | 15-25K\n${duties}`;
    expect(buildManualPosting({ text }).id).toBe(`manual:${fnv1aHex(`数据分析师 | 甲科技有限公司 | 杭州 | 15-25K::${text}`)}`);
  });

  it('keys the id on the link, else on the title and opening text', () => {
    expect(buildManualPosting({ url: ' https://jobs.example.com/1 ', text: 'x' }).id).toBe(`manual:${fnv1aHex('https://jobs.example.com/1')}`);
    expect(buildManualPosting({ title: '分析师', text: '正文' }).id).toBe(`manual:${fnv1aHex('分析师::正文')}`);
    expect(buildManualPosting({ title: '分析师', text: '正文' }).id).toBe(buildManualPosting({ title: ' 分析师 ', text: '正文' }).id);
  });
});

describe('the paste check in either language', () => {
  const english =
    'Backend Engineer\nResponsibilities:\n- Build and maintain the payment APIs.\n- Work with product on new features.\nRequirements:\n- 3+ years of Go or Java.\n- Experience with SQL databases.';
  const englishByVerbs =
    'Data Analyst, Growth team\nYou will build dashboards and maintain the metrics pipeline for the team.\nYou will design experiments and work with product managers on the results.';
  const chinese =
    '数据分析师 | 甲科技有限公司 | 杭州 | 15-25K\n岗位职责：\n1. 负责业务数据报表的搭建与日常维护，保证数据口径一致、按时产出；\n2. 参与用户增长与留存分析，定期输出分析报告并跟进落地；\n3. 协助产品与运营团队设计实验，评估上线效果。\n任职要求：\n本科及以上学历，统计、数学或计算机相关专业；熟悉 SQL 与 Python，能独立完成取数与建模；一年以上数据分析经验，有互联网行业背景者优先；沟通清晰，逻辑严谨。';
  const neither = 'We are a friendly team in a sunny office with free coffee, a gym and a rooftop garden. Come and say hello any time you like.';

  it.each([
    ['an English posting with headings', english, true],
    ['an English posting with duty sentences', englishByVerbs, true],
    ['a Chinese posting', chinese, true],
    ['a text with neither', neither, false],
  ])('%s', (_, text, accepted) => {
    expect(text.length).toBeGreaterThanOrEqual(accepted ? 150 : 100);
    expect(text.length).toBeLessThan(300);
    expect(checkPastedPosting(text).ok).toBe(accepted);
  });
});
