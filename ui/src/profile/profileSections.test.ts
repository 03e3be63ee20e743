import { describe, expect, it } from 'vitest';
import type { CareerProfile, CareerProfileModule } from '../records/careerProfile';
import {
  careerProfileToSections,
  isCareerProfileEmpty,
  mergeProfileIntoSections,
  promptSafeValue,
  resumeContextJson,
  savedProfileContext,
  type SectionRecord,
} from './profileSections';

function idFactory() {
  let counter = 0;
  return () => `new-${++counter}`;
}

function module(kind: string, fields: Partial<CareerProfileModule>): CareerProfileModule {
  return { id: `${kind}-module`, kind, title: '', text: '', items: [], ...fields };
}

const profile: CareerProfile = {
  version: 1,
  basics: {
    email: ' li@x.cn ',
    fullName: ' Li Lei ',
    phone: '  ',
    unknownField: 'dropped',
    customLinks: [{ label: 'Blog', url: ' https://b.dev ' }, { label: '', url: 'x' }],
    avatar: '',
  },
  modules: [
    module('work_experience', {
      title: '工作经历',
      items: [
        { id: ' w1 ', company: ' Acme ', endDate: ' ', current: false, highlights: [' led ', '', 3, '  '], extra: 'kept' },
        { company: '  ', highlights: [' '], current: true },
        'not an item',
      ],
    }),
    module('education', { items: [] }),
    module('summary', { title: '', text: '  Builder.  ' }),
    module('custom', { id: 'c1', title: '', text: ' Volunteering ' }),
    module('github', { items: [{ repo: ' keep as is ' }] }),
  ],
  updatedAtEpochMs: 1,
};

function record(id: string, sectionType: string, content: Record<string, unknown>, sortOrder: number): SectionRecord {
  return { id, documentId: 'doc', sectionType, title: sectionType, sortOrder, visible: true, content, createdAtEpochMs: 1, updatedAtEpochMs: 1 };
}

describe('career profile to sections', () => {
  it('gives personal details, then summaries, then other modules with content, trimmed and normalised per kind', () => {
    const sections = careerProfileToSections(profile, idFactory());
    expect(sections.map((section) => [section.sectionType, section.title])).toEqual([
      ['personal_info', '个人信息'],
      ['summary', '个人简介'],
      ['work_experience', '工作经历'],
      ['custom', '自定义模块'],
      ['github', 'github'],
    ]);
    expect(Object.keys(sections[0]!.content)).toEqual(['fullName', 'email', 'customLinks']);
    expect(sections[0]!.content).toEqual({ fullName: 'Li Lei', email: 'li@x.cn', customLinks: [{ label: 'Blog', url: 'https://b.dev' }] });
    expect(sections[1]!.content).toEqual({ text: 'Builder.' });
    // A blank end date means the job is current, whatever the stored flag says.
    expect(sections[2]!.content.items).toEqual([
      {
        id: 'w1', company: 'Acme', position: '', location: '', startDate: '', endDate: '', description: '',
        technologies: [], highlights: ['led'], current: true, extra: 'kept',
      },
    ]);
    expect(sections[3]).toEqual({ sectionType: 'custom', title: '自定义模块', moduleId: 'c1', content: { items: [{ id: 'new-2', title: '', description: 'Volunteering' }] } });
    expect(sections[4]!.content).toEqual({ items: [{ repo: ' keep as is ', id: 'new-3' }] });
  });

  it('keeps stored values unchanged with the raw flag, but counts only filled fields', () => {
    const sections = careerProfileToSections(profile, idFactory(), true);
    expect(sections[0]!.content).toEqual({ fullName: ' Li Lei ', email: ' li@x.cn ', customLinks: [{ label: 'Blog', url: ' https://b.dev ' }] });
    expect(sections[1]!.content).toEqual({ text: '  Builder.  ' });
    expect(sections[2]!.content.items).toMatchObject([{ company: ' Acme ', endDate: ' ', highlights: [' led '] }]);
  });

  it('counts a profile of blanks as empty', () => {
    const blank: CareerProfile = { version: 1, basics: { fullName: '  ', customLinks: [{ label: 'a', url: ' ' }] }, modules: [module('summary', { text: ' \n ' })], updatedAtEpochMs: 0 };
    expect(careerProfileToSections(blank, idFactory())).toEqual([]);
    expect(isCareerProfileEmpty(blank)).toBe(true);
    expect(isCareerProfileEmpty(null)).toBe(true);
    expect(isCareerProfileEmpty(profile)).toBe(false);
    expect(savedProfileContext(blank)).toEqual({});
  });
});

describe('merging the profile into a resume', () => {
  it('fills the first section of each type, keeps an existing avatar, and appends the rest', () => {
    const sections = [
      record('a', 'personal_info', { fullName: '', avatar: 'data:old', phone: '1' }, 0),
      record('b', 'work_experience', { items: [] }, 4),
      record('c', 'work_experience', { items: [{ id: 'old' }] }, 5),
    ];
    const filled = mergeProfileIntoSections(sections, profile, idFactory(), 99);
    expect(filled[0]).toMatchObject({ id: 'a', content: { fullName: 'Li Lei', avatar: 'data:old', phone: '1' }, updatedAtEpochMs: 99 });
    expect(filled[1]!.content.items).toMatchObject([{ id: 'w1', company: 'Acme' }]);
    expect(filled[2]).toEqual(sections[2]);
    expect(filled[3]).toMatchObject({ documentId: 'doc', sectionType: 'summary', title: '个人简介', sortOrder: 6, visible: true, createdAtEpochMs: 99 });
    expect(filled.map((section) => section.sectionType)).toEqual(['personal_info', 'work_experience', 'work_experience', 'summary', 'custom', 'github']);
    expect(sections[0]!.content.fullName).toBe('');
  });
});

describe('prompt context', () => {
  const dataUrl = `data:image/PNG;BASE64,${'A'.repeat(278)}`;

  it('omits base64 images by their key and cuts long texts', () => {
    const long = 'x'.repeat(5000);
    expect(dataUrl).toHaveLength(300);
    expect(promptSafeValue({ avatar: dataUrl, items: [{ description: long }], tags: [dataUrl], note: 'data:image/png;base64,AAAA' })).toEqual({
      avatar: '[avatar omitted]',
      items: [{ description: `${'x'.repeat(4000)}…` }],
      tags: ['[tags omitted]'],
      note: 'data:image/png;base64,AAAA',
    });
    expect(promptSafeValue(dataUrl)).toBe('[binary omitted]');
    expect(promptSafeValue('x'.repeat(4000))).toBe('x'.repeat(4000));
  });

  it('writes indented JSON and marks a context cut at 60,000 characters', () => {
    expect(resumeContextJson({ a: 1 })).toBe('{\n  "a": 1\n}');
    const big = Array.from({ length: 20 }, () => 'y'.repeat(3990));
    const text = resumeContextJson(big, 0);
    expect(text.endsWith('\n[简历上下文过长，已截断]')).toBe(true);
    expect(text).toHaveLength(60_000 + '\n[简历上下文过长，已截断]'.length);
  });

  it('states the saved profile as verified facts, images omitted', () => {
    const withAvatar: CareerProfile = { ...profile, basics: { ...profile.basics, avatar: dataUrl } };
    const context = savedProfileContext(withAvatar) as { note: string; sections: { sectionType: string; content: Record<string, unknown> }[] };
    expect(context.note).toBe(
      "User's saved career profile. Treat these as verified facts; do not invent different names, schools, companies, or contact details.",
    );
    expect(context.sections[0]!.content.avatar).toBe('[avatar omitted]');
    const custom = context.sections.find((section) => section.sectionType === 'custom')!;
    expect(custom).toEqual({ sectionType: 'custom', title: '自定义模块', content: { items: [{ id: expect.any(String), title: '', description: 'Volunteering' }] } });
  });
});
