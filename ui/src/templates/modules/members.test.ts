import { renderToStaticMarkup } from 'react-dom/server';
import { createElement } from 'react';
import { describe, expect, it } from 'vitest';
import '../builtInTemplates';
import { toRenderResume } from '../normalize';
import { getTemplateModule } from '../registry';
import type { ResumeInput, ResumeSectionInput } from '../types';
import { enDashDates, hyphenDates, memberDate, plainFacts, type DateForm } from './memberParts';
import { recruitDetails } from './recruit';

const handBuilt = [
  'minimal', 'professional', 'two-column', 'creative', 'ats', 'academic', 'elegant', 'executive', 'developer', 'designer', 'formal',
  'compact', 'euro', 'clean', 'timeline', 'nordic', 'corporate', 'consultant', 'finance', 'medical', 'swiss', 'legal', 'teacher',
  'scientist', 'engineer', 'sidebar', 'modern-minimal', 'recruit',
];

let sectionCounter = 0;
function section(type: string, content: unknown, extra: Partial<ResumeSectionInput> = {}): ResumeSectionInput {
  sectionCounter += 1;
  return { id: `s${sectionCounter}`, type, title: `T-${type}`, sortOrder: sectionCounter, visible: true, content, ...extra };
}

function resumeOf(template: string, sections: ResumeSectionInput[], language = 'en'): ResumeInput {
  return { id: 'r', title: 't', template, language, sections };
}

function printed(template: string, sections: ResumeSectionInput[], language = 'en'): string {
  return getTemplateModule(template)!.buildHtml(toRenderResume(resumeOf(template, sections, language)));
}

function previewed(template: string, sections: ResumeSectionInput[]): string {
  const module = getTemplateModule(template)!;
  return renderToStaticMarkup(createElement(module.PreviewComponent, { resume: toRenderResume(resumeOf(template, sections)) }));
}

const recruitDates: DateForm = { separator: '-', bareStart: 'drop', openEducation: true, openProjects: true };
const professionalDates: DateForm = { separator: ' – ', bareStart: 'drop', openEducation: true, openProjects: true };

describe('member date forms', () => {
  it.each([
    [enDashDates, '2019', '2020', false, 'en', '2019 – 2020'],
    [enDashDates, '2019', '', true, 'en', '2019 – Present'],
    [enDashDates, '2019', '', false, 'en', '2019 – '],
    [enDashDates, '', '2020', false, 'en', '2020'],
    [enDashDates, '', '', true, 'zh', '至今'],
    [hyphenDates, '2019', '', false, 'en', '2019 - '],
    [professionalDates, '2019', '', false, 'en', '2019'],
    [recruitDates, '2019', '2020', false, 'en', '2019-2020'],
    [recruitDates, '2019', '', true, 'zh', '2019-至今'],
  ])('%o %s..%s open=%s %s reads %j', (form, start, end, open, language, expected) => {
    expect(memberDate(form, start, end, open, language)).toBe(expected);
  });

  it('prints the Chinese words for a resume stored as "zh-CN", in every hand-built template', () => {
    const work = [section('work_experience', { items: [{ company: 'Acme', position: 'Engineer', startDate: '2019-01', current: true, highlights: ['Shipped'] }] })];
    const misses = handBuilt.filter((template) => {
      const html = printed(template, work, 'zh-CN');
      return html.includes('Present') || html.includes('Key Achievements') || !html.includes('至今');
    });
    expect(misses).toEqual([]);
  });

  it('reads the open end for education without an end date where the member says so', () => {
    const education = [section('education', { items: [{ institution: 'Uni', startDate: '2015-09' }] })];
    expect(printed('two-column', education)).toContain('2015-09 – Present');
    expect(printed('swiss', education)).toContain('>2015-09<');
    expect(printed('modern-minimal', education)).toContain('>2015-09<');
  });
});

describe('hand-built members', () => {
  it.each(handBuilt)('%s draws an empty resume with the placeholder name and one block per visible section', (id) => {
    expect(printed(id, [])).toMatch(/Your Name/);
    const html = printed(id, [
      section('personal_info', {}),
      section('summary', { text: 'About <b>me</b>' }),
      section('skills', { categories: [] }),
      section('work_experience', { items: [{ company: 'Acme', position: 'Dev' }] }),
      section('languages', { items: [{ language: 'English' }] }, { visible: false }),
    ]);
    expect(html.match(/data-section="[^"]+"/g)).toHaveLength(2);
    expect(html).toContain('About &lt;b&gt;me&lt;/b&gt;');
    expect(html).not.toContain('<b>me</b>');
  });

  it('two-column keeps the side column with identity and contacts when every section belongs to the main column', () => {
    const html = printed('two-column', [
      section('personal_info', { fullName: 'Ann', email: 'ann@example.com' }),
      section('summary', { text: 'Hello' }),
      section('custom', { placement: 'main', items: [{ title: 'Talk', description: 'At a meetup' }] }),
    ]);
    const side = html.slice(0, html.indexOf('flex-1 px-6'));
    expect(side).toContain('>Ann</h1>');
    expect(side).toContain('Email:</span><span class="break-all">ann@example.com</span>');
    expect(side).not.toContain('T-custom');
    expect(html.slice(html.indexOf('flex-1 px-6'))).toContain('<div class="text-sm font-medium text-zinc-700">Talk</div>');
  });

  it('sidebar lists custom links before the e-mail address, two-column after its labelled facts', () => {
    const personal = section('personal_info', { email: 'e@x.dev', phone: '123', customLinks: [{ label: 'Blog', url: 'blog.dev' }] });
    const order = (html: string) => ['Blog', 'Email:', 'Phone:'].map((text) => html.indexOf(text));
    const [blog, email, phone] = order(printed('sidebar', [personal]));
    expect(blog).toBeLessThan(email);
    expect(email).toBeLessThan(phone);
    const [blogTwo, , phoneTwo] = order(printed('two-column', [personal]));
    expect(blogTwo).toBeGreaterThan(phoneTwo);
  });

  it('draws the euro photo at 96px printed and 88px in the preview, and framed photos with the same border in both', () => {
    const photo = [section('personal_info', { avatar: 'data:image/png;base64,AAAA' })];
    expect(printed('euro', photo)).toContain('width:96px;height:96px');
    expect(previewed('euro', photo)).toContain('width:88px');
    for (const id of ['professional', 'elegant', 'medical', 'corporate']) {
      const border = /border:(\d+px solid #[0-9a-f]{6})/.exec(printed(id, photo))![1];
      expect(previewed(id, photo)).toContain(`border:${border}`);
    }
  });

  it('numbers the scientist’s work entries and headings', () => {
    const html = printed('scientist', [section('summary', { text: 'x' }), section('work_experience', { items: [{ position: 'A', company: 'B' }, { position: 'C' }] })]);
    expect(html).toContain('>1.</span>');
    expect(html).toContain('>2.</span>');
    expect(html).toContain('[1] A');
    expect(html).toContain('[2] C');
  });
});

describe('contact displays', () => {
  it('lists plain facts in their fixed order, naming LinkedIn and GitHub only with prefixes', () => {
    const pi = { email: 'e', age: '30', github: 'gh', linkedin: 'li', availability: 'now', customLinks: [{ label: 'Blog', url: 'b' }] };
    expect(plainFacts(pi)).toEqual(['30', 'e', 'li', 'gh', 'now', 'Blog: b']);
    expect(plainFacts(pi, { prefixes: true })).toEqual(['30', 'e', 'LinkedIn: li', 'GitHub: gh', 'now', 'Blog: b']);
    expect(plainFacts({ jobTitle: 'Dev', email: 'e' }, { startWithJobTitle: true })).toEqual(['Dev', 'e']);
  });

  it('labels the recruit detail line in Chinese with a full-width colon and breaks it after the fifth entry', () => {
    const pi = { gender: '男', age: '2000-01', location: '杭州', phone: '1', email: 'e', jobTitle: '后端', wechat: 'w' };
    expect(recruitDetails(pi, 'zh-CN').map((entry) => entry.text)).toEqual(['男', '生日：2000-01', '杭州', '1', 'e', '求职意向：后端', '微信：w']);
    expect(recruitDetails(pi, 'en').map((entry) => entry.text).slice(5)).toEqual(['Target Role: 后端', 'WeChat: w']);
    const html = printed('recruit', [section('personal_info', pi)], 'zh');
    const lines = html.match(/<div class="flex flex-wrap items-center"/g);
    expect(lines).toHaveLength(2);
    expect(html).toContain('生日：2000-01');
    expect(printed('recruit', [], 'zh')).toContain('你的姓名');
  });
});
