import { describe, expect, it } from 'vitest';
import {
  buildJobContext,
  buildPostingParsePrompt,
  hasUsableJobContext,
  normalizeParsedPosting,
  ParsedPostingSchema,
  readStoredParsedPosting,
  type ParseContext,
} from './postingParse';
import { storedJob } from './testFixtures';

const context = (fields: Partial<ParseContext> = {}): ParseContext => ({ rawText: '正文', url: ' https://jobs.example.com/1 ', source: 'web', fallbackTitle: '', fallbackCompany: '', ...fields });
const normalize = (answer: unknown, fields: Partial<ParseContext> = {}) => normalizeParsedPosting(ParsedPostingSchema.parse(answer), context(fields));

describe('ParsedPostingSchema and normalizeParsedPosting', () => {
  it('reads aliased keys', () => {
    const parsed = normalize({ jobTitle: '数据分析师', requirements: ['本科'], tasks: ['做报表'] });
    expect(parsed).toMatchObject({ title: '数据分析师', mustHave: ['本科'], responsibilities: ['做报表'], url: 'https://jobs.example.com/1', source: 'web' });
  });

  it.each([
    ['Untitled', '列表标题', '列表标题'],
    ['', '列表标题', '列表标题'],
    ['Untitled', '', '未命名岗位'],
    [' 数据专员 ', '列表标题', '数据专员'],
  ])('title %j with hint %j gives %j', (title, fallbackTitle, expected) => {
    expect(normalize({ title, mustHave: ['x'] }, { fallbackTitle }).title).toBe(expected);
  });

  it('caps lists, drops case duplicates and reads text objects', () => {
    const items = Array.from({ length: 25 }, (_, index) => `要求${index}`);
    const parsed = normalize({ mustHave: items, keywords: ['SQL', 'sql', { text: ' Excel ' }, '长'.repeat(70)], responsibilities: [{ text: '做报表' }] });
    expect(parsed.mustHave).toHaveLength(20);
    expect(parsed.keywords).toEqual(['SQL', 'Excel', '长'.repeat(60)]);
    expect(normalize({ mustHave: ['Docker', 'docker'] }).mustHave).toEqual(['Docker']);
  });

  it('empties a list that is a single string or holds another kind of element', () => {
    const answer = ParsedPostingSchema.parse({ responsibilities: '做报表', mustHave: ['本科', 3], niceToHave: ['加分'], title: 7 });
    expect(answer).toEqual({ title: '', company: '', city: '', seniority: '', responsibilities: [], mustHave: [], niceToHave: ['加分'], keywords: [] });
  });

  it('refuses an answer without duties or requirements, whatever its shape', () => {
    for (const answer of [{ responsibilities: [], mustHave: [] }, ['本科'], '本科', null]) {
      expect(() => normalize(answer)).toThrow('没能从公告里提取到岗位要求，请检查内容是否为完整的招聘公告。');
    }
  });

  it.each([
    ['a text that reads as a posting: the model missed them', '岗位职责：\n1. 负责数据报表；\n任职要求：本科。', '模型没有从这份公告里提取出职责或要求，请重试或换一个模型。'],
    ['a text without duties: the posting is the doubt', '欢迎加入我们的大家庭，一起成长。', '没能从公告里提取到岗位要求，请检查内容是否为完整的招聘公告。'],
  ])('an answer without duties or requirements from %s', (_case, rawText, message) => {
    expect(() => normalize({ responsibilities: [], mustHave: [] }, { rawText })).toThrow(message);
  });

  it('keeps 24,000 characters of the text it was made from', () => {
    expect(normalize({ mustHave: ['x'] }, { rawText: 'a'.repeat(30000) }).rawText).toHaveLength(24000);
  });
});

describe('buildPostingParsePrompt', () => {
  it('adds the known fields and cuts the text to 16,000 characters', () => {
    const prompt = buildPostingParsePrompt(`${'字'.repeat(16000)}尾`, { title: '分析师', company: '' });
    expect(prompt.split('\n').slice(0, 6)).toEqual([
      '下面是一份招聘公告的正文。请提取结构化信息，输出 JSON。只看原文，不要补充公告没写的条件。',
      '',
      '已知信息（来自招聘列表接口，标题/公司照此填写，正文里写得更具体时以正文为准）：',
      '岗位名称：分析师',
      '',
      '公告正文：',
    ]);
    expect(prompt.endsWith(`---\n${'字'.repeat(16000)}\n---`)).toBe(true);
    expect(buildPostingParsePrompt('正文', {})).toBe('下面是一份招聘公告的正文。请提取结构化信息，输出 JSON。只看原文，不要补充公告没写的条件。\n\n公告正文：\n---\n正文\n---');
  });
});

describe('readStoredParsedPosting', () => {
  it('reads a stored parse as stored and refuses one without requirements', () => {
    expect(readStoredParsedPosting({ title: ' 标题 ', mustHave: ['本科', 3], source: 'other' })).toMatchObject({ title: ' 标题 ', mustHave: ['本科'], source: 'manual', keywords: [] });
    expect(readStoredParsedPosting({ title: 'x', mustHave: [1] })).toBeNull();
    expect(readStoredParsedPosting('text')).toBeNull();
  });
});

describe('buildJobContext', () => {
  const duties = '岗位职责：\n1. 负责数据分析报表；\n任职要求：本科及以上学历。';

  it('takes parsed fields first and adds the text only when it is usable', () => {
    const job = storedJob({
      title: '记录标题',
      city: ' 上海 ',
      salary: ' 10K ',
      rawText: ` ${duties} `,
      parsed: { title: '解析标题', company: '', mustHave: ['本科', ' '], responsibilities: [], keywords: Array.from({ length: 30 }, (_, index) => `k${index}`) },
    });
    const context = buildJobContext(job);
    expect(context).toEqual({
      jobId: 'job-1',
      title: '解析标题',
      company: '丙公司',
      city: '上海',
      salary: '10K',
      mustHave: ['本科'],
      keywords: Array.from({ length: 25 }, (_, index) => `k${index}`),
      jdText: duties,
    });
    expect(hasUsableJobContext(context)).toBe(true);
  });

  it('leaves out a thin text and is unusable without requirements', () => {
    const context = buildJobContext(storedJob({ rawText: '一句话的岗位描述' }));
    expect(context.jdText).toBeUndefined();
    expect(hasUsableJobContext(context)).toBe(false);
    expect(hasUsableJobContext(null)).toBe(false);
  });
});

describe('cuts of a parsed posting', () => {
  const emoji = '\u{1F600}';
  // The emoji's first half sits on the last unit the limit allows.
  const astride = (limit: number) => `${'字'.repeat(limit - 1)}${emoji}尾`;
  const noLoneHalf = (text: string) => expect(text).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])/);

  it.each([
    ['title', () => normalize({ title: astride(120), mustHave: ['x'] }).title, 119],
    ['company', () => normalize({ company: astride(120), mustHave: ['x'] }).company, 119],
    ['list item', () => normalize({ mustHave: [astride(400)] }).mustHave[0]!, 399],
    ['keyword', () => normalize({ mustHave: ['x'], keywords: [astride(60)] }).keywords[0]!, 59],
    ['stored text', () => normalize({ mustHave: ['x'] }, { rawText: astride(24000) }).rawText, 23999],
  ])('the %s is cut before an emoji astride its limit', (_field, cutField, length) => {
    const text = cutField();
    expect(text).toHaveLength(length);
    noLoneHalf(text);
  });

  it('the prompt keeps whole characters of a long text', () => {
    const prompt = buildPostingParsePrompt(astride(16000), {});
    noLoneHalf(prompt);
    expect(prompt).toContain(`${'字'.repeat(15999)}\n---`);
  });
});
