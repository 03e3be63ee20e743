import { describe, expect, it } from 'vitest';
import { contactRows, extraContactFacts } from './contacts';
import { formatDateRange, joinWithDash } from './dates';
import { escapeHtml } from './escape';
import { isQrLinkValid, prepareQrCodes, preparedQrCodes } from './qr';

describe('formatDateRange', () => {
  it.each([
    ['2020', '', true, 'zh', '2020 - 至今'],
    ['2020', '', true, 'en', '2020 - Present'],
    ['2020', '', true, 'zh-CN', '2020 - 至今'],
    ['2020', '', true, 'ZH-tw', '2020 - 至今'],
    ['2020', '', false, 'en', '2020'],
    ['', '2021', false, 'en', '2021'],
    ['2020', '2021', true, 'en', '2020 - 2021'],
    ['', '', false, 'en', ''],
    ['2020', undefined, 'yes', 'zh-CN', '2020'],
  ])('%j %j %j %s', (start, end, current, language, text) => {
    expect(formatDateRange(start, end, current, language)).toBe(text);
  });

  it('joins with a dash only when the second part is present', () => {
    expect(joinWithDash('B.Sc.', 'Physics')).toBe('B.Sc. - Physics');
    expect(joinWithDash('B.Sc.', '')).toBe('B.Sc.');
  });
});

describe('isQrLinkValid', () => {
  it.each([
    ['https://example.com', true],
    ['example.com/path', true],
    ['localhost:3000', true],
    ['http://192.168.1.20:8080', true],
    ['portfolio', false],
    ['   ', false],
    ['ftp://example.com', false],
    ['javascript:alert(1)', false],
    ['https://exa mple.com', false],
  ])('%j', (link, valid) => {
    expect(isQrLinkValid(link)).toBe(valid);
  });
});

describe('prepareQrCodes', () => {
  const resumeWith = (visible: boolean, items: unknown[]) => ({ sections: [{ type: 'qr_codes', visible, content: { items } as Record<string, unknown> }] });

  it('writes codes for the valid links into the caller’s section', async () => {
    const resume = resumeWith(true, [
      { id: 'a', url: 'https://example.com', label: 'A' },
      { id: 'b', url: 'nodot', label: 'B' },
    ]);
    await prepareQrCodes(resume);
    const svgs = resume.sections[0].content._qrSvgs as Record<string, string>;
    expect(Object.keys(svgs)).toEqual(['a']);
    expect(svgs.a).toMatch(/^<svg [^>]*width="80"/);
    expect(preparedQrCodes(resume.sections[0].content).map((code) => code.id)).toEqual(['a']);
  });

  it('makes nothing for an invisible section', async () => {
    const resume = resumeWith(false, [{ id: 'a', url: 'https://example.com' }]);
    await prepareQrCodes(resume);
    expect(resume.sections[0].content).not.toHaveProperty('_qrSvgs');
  });

  it('draws only SVG text of the generator’s shape from a stored map', () => {
    const content = { items: [{ id: 'a', url: 'https://e.dev' }], _qrSvgs: { a: '<svg onload="alert(1)"></svg>' } };
    expect(preparedQrCodes(content)).toEqual([]);
  });
});

describe('contacts and escaping', () => {
  it('orders the profile rows and puts extras and custom links last', () => {
    const rows = contactRows(
      { email: 'e@x.dev', jobTitle: 'Dev', wechat: 'w', availability: 'now', customLinks: [{ label: 'Blog', url: 'b.dev' }, { label: 'x' }] },
      'profile',
    );
    expect(rows.row1.map((entry) => entry.icon)).toEqual(['briefcase', 'mail']);
    expect(rows.row2.map((entry) => entry.value)).toEqual(['w', 'now', 'Blog: b.dev']);
    expect(extraContactFacts({ expectedSalary: '30k', customLinks: [{ label: 'Blog', url: 'b.dev' }] })).toEqual(['30k', 'Blog: b.dev']);
  });

  it('escapes the four characters and gives empty text for nothing', () => {
    expect(escapeHtml('<a href="x">&</a>')).toBe('&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;');
    expect(escapeHtml(null)).toBe('');
  });
});
