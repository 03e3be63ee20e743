import { describe, expect, it } from 'vitest';
import { anonymizeResume, collectMaskNames, maskDigits, maskInlineText, maskLink, maskText } from './anonymize';
import expectedMarkdown from './fixtures/sampleResume.md?raw';
import expectedPlainText from './fixtures/sampleResume.txt?raw';
import { sampleResume } from './fixtures/sampleResume';
import { resumeToMarkdown } from './markdown';
import { resumeToPlainText } from './plainText';
import { buildPrintDocument } from '../print/document/buildPrintDocument';
import { richResume } from '../testing/richResume';
import { emptySectionContent } from '../editor/sectionContent';
import { sectionTypes } from '../templates/ids';

describe('text exports', () => {
  it('writes the sample resume as the expected Markdown and plain text', () => {
    expect(resumeToMarkdown(sampleResume())).toBe(expectedMarkdown);
    expect(resumeToPlainText(sampleResume())).toBe(expectedPlainText);
  });

  it('gives only the title line, or nothing, for a resume without visible sections', () => {
    const resume = { ...sampleResume(), sections: sampleResume().sections.map((section) => ({ ...section, visible: false })) };
    expect(resumeToMarkdown(resume)).toBe('# Li Wei - Backend Engineer\n');
    expect(resumeToMarkdown({ ...resume, title: '  ' })).toBe('# Resume\n');
    expect(resumeToPlainText(resume)).toBe('');
  });

  it.each(sectionTypes.filter((type) => type !== 'personal_info'))('print no heading for an empty %s section', (type) => {
    const resume = sampleResume();
    resume.sections = [...resume.sections, { ...resume.sections[1]!, id: 'empty', type, title: 'Nothing here', content: emptySectionContent(type) }];
    expect(resumeToPlainText(resume)).toBe(expectedPlainText);
    expect(resumeToMarkdown(resume)).toBe(expectedMarkdown);
  });
});

describe('anonymised exports', () => {
  const outputs = () => {
    const anonymous = anonymizeResume(sampleResume());
    return { anonymous, texts: [JSON.stringify(anonymous), resumeToMarkdown(anonymous), resumeToPlainText(anonymous)] };
  };

  it('leave no name, contact detail, location, employer or school readable, in any letter case', () => {
    const { texts } = outputs();
    const secrets = [
      'li wei',
      'li.wei@example.com',
      '0013',
      '8000',
      'liwei_dev',
      'suzhou',
      'liwei.dev',
      'linkedin.com/in/liwei',
      'shaoxing',
      'acme pay',
      'zeta labs',
      'zhejiang',
      'northwind',
      '6234',
      'data:image',
      '<svg>',
    ];
    for (const text of texts) {
      for (const secret of secrets) expect(text.toLowerCase(), secret).not.toContain(secret);
    }
  });

  it('mask every personal-details field and drop the avatar, keeping the professional facts', () => {
    const personal = outputs().anonymous.sections[0].content;
    for (const key of ['fullName', 'email', 'phone', 'wechat', 'location', 'website', 'linkedin', 'github', 'age', 'gender', 'politicalStatus', 'ethnicity', 'hometown', 'maritalStatus']) {
      expect(personal[key], key).toMatch(/^\*{4,12}$/);
    }
    expect(personal).not.toHaveProperty('avatar');
    expect(personal.customLinks).toEqual([
      { label: 'Blog', url: '************' },
      { label: 'Demo', url: 'https://github.com/*****-gh/demo' },
    ]);
    expect([personal.yearsOfExperience, personal.educationLevel, personal.availability, personal.expectedSalary]).toEqual(['6 years', 'Master', 'One month', '40k']);
  });

  it('keep dates, date ranges, public repositories and the rest of the content readable', () => {
    const [json, markdown] = outputs().texts;
    for (const kept of ['2019.09 - 2023.06', '2022-01 - Present', '2016-09 - 2019-06', 'https://github.com/acme/ledger', 'https://github.com/*****-gh/tiny-queue', 'Cut settlement time by 40%', 'GPA: 3.8']) {
      expect(markdown).toContain(kept);
    }
    expect(json).toContain('"title":"****** - Backend Engineer"');
    expect(json).toContain('"id":"qr-1765000000000"');
  });

  it('leave the input resume unchanged', () => {
    const resume = sampleResume();
    anonymizeResume(resume);
    expect(resume).toEqual(sampleResume());
  });

  it('collect names of two characters or more, longest first', () => {
    const resume = sampleResume();
    resume.sections[2].content.items = [{ company: 'X' }, { company: ' Acme Pay ' }];
    expect(collectMaskNames(resume)).toEqual(['Zhejiang University', 'Northwind', 'liwei_dev', 'Acme Pay', 'Li Wei', 'Wei', 'Li']);
    expect(anonymizeResume(resume).sections[2].content.items).toEqual([{ company: '****' }, { company: '**********' }]);
  });
});

describe('anonymised exports of a bilingual name', () => {
  it('carry no part of the name in the title, the headings or the printed document', async () => {
    const resume = richResume('classic');
    resume.sections[1].title = 'About Wei';
    const anonymous = anonymizeResume(resume);
    const html = await buildPrintDocument(anonymous);
    const printedTitle = html.match(/<title>([^<]*)<\/title>/)?.[1] ?? '';
    const headings = anonymous.sections.map((section) => section.title);
    for (const text of [anonymous.title, printedTitle, ...headings]) {
      for (const part of [/\bLin\b/i, /\bWei\b/i, /林伟/]) expect(text).not.toMatch(part);
    }
    expect(printedTitle).toBe(anonymous.title);
    // Words that only begin like a part of the name stay readable.
    expect(maskInlineText('Linux and Weibo, Berlin', collectMaskNames(resume))).toBe('Linux and Weibo, Berlin');
  });
});

describe('inline masking', () => {
  it.each([
    ['a 13-digit number with + and blanks', 'Tel +86 138 0013 8000 0', 'Tel ************'],
    ['a 7-digit number inside a sentence', 'Room 123 4567 is ours', 'Room 123 4567 is ours'],
    ['a month range', 'From 2019.09 - 2023.06 at HQ', 'From 2019.09 - 2023.06 at HQ'],
    ['a year range and a full date', '2019-2023, since 2020/01/15 (3 yrs)', '2019-2023, since 2020/01/15 (3 yrs)'],
    ['a phone with a year-like group', 'call 138-2019-0912', 'call ***********'],
    ['a landline that holds a year range', 'call 010-2019-2023', 'call ***********'],
    ['an e-mail in a description', 'Mail Bob.Smith@Mail.Example.ORG now', 'Mail ************ now'],
    ['a public repository', 'see https://github.com/acme/ledger.', 'see https://github.com/acme/ledger.'],
    ['an owner page on a code host', 'see https://www.github.com/acme', 'see ************'],
    ['a personal site in brackets', '(https://bob.example/cv) and [http://x.io]', '(************) and [***********]'],
    ['a name in another case', 'ACME PAY and acme pay', '******** and ********'],
  ])('masks %s', (_case, text, expected) => {
    expect(maskInlineText(text, ['Acme Pay'])).toBe(expected);
  });

  it('counts asterisks by characters or digits, 4 to 12', () => {
    expect([maskText('李伟'), maskText('abcdef'), maskText('x'.repeat(30)), maskDigits('+1 (555) 010-9999'), maskDigits('none')]).toEqual([
      '****',
      '******',
      '************',
      '***********',
      '****',
    ]);
    expect(maskLink('not a link')).toBe('**********');
    expect(maskLink('https://gitee.com/o/r')).toBe('https://gitee.com/o/r');
  });
});
