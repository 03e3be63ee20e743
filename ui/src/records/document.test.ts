import { describe, expect, it } from 'vitest';

import {
  defaultThemeConfig,
  normalizeThemeConfig,
  parseJsonObject,
  toResume,
  toResumeSummary,
  type DocumentRecord,
} from './document';

describe('parseJsonObject', () => {
  it.each(['[1]', 'null', '"x"', '5', 'not json', ''])('gives {} for %s', (text) => {
    expect(parseJsonObject(text)).toEqual({});
  });
  it('gives the object', () => {
    expect(parseJsonObject('{"a":{"b":1}}')).toEqual({ a: { b: 1 } });
  });
});

describe('normalizeThemeConfig', () => {
  it('falls back to the defaults in full for unusable text', () => {
    for (const text of ['[]', '{', '{}']) {
      expect(normalizeThemeConfig(text)).toEqual(defaultThemeConfig);
    }
  });

  it('takes each key only with its expected type and drops the rest', () => {
    const theme = normalizeThemeConfig(
      JSON.stringify({
        primaryColor: '#000',
        accentColor: 5,
        fontSize: 'large',
        lineSpacing: '2',
        sectionSpacing: 8,
        margin: { top: 10, right: '12', left: 0 },
        avatarStyle: 'Circle',
        other: true,
      }),
    );
    expect(theme).toEqual({
      ...defaultThemeConfig,
      primaryColor: '#000',
      fontSize: 'large',
      sectionSpacing: 8,
      margin: { top: 10, right: 24, bottom: 24, left: 0 },
      avatarStyle: 'oneInch',
    });
    expect('other' in theme).toBe(false);
  });

  it('keeps circle avatars and font scales of at least 1', () => {
    expect(normalizeThemeConfig('{"avatarStyle":"circle"}').avatarStyle).toBe('circle');
    expect(normalizeThemeConfig('{"fontScale":1.2}').fontScale).toBe(1.2);
    expect('fontScale' in normalizeThemeConfig('{"fontScale":0.9}')).toBe(false);
    expect(normalizeThemeConfig('{"margin":null}').margin).toEqual(defaultThemeConfig.margin);
  });
});

describe('toResume', () => {
  const record: DocumentRecord = {
    id: 'doc',
    title: 'T',
    template: 'classic',
    language: 'zh',
    themeJson: '{"primaryColor":"#111"}',
    isDefault: false,
    targetJobTitle: null,
    targetCompany: 'Acme',
    origin: 'manual',
    createdAtEpochMs: Date.UTC(2024, 0, 2, 3, 4, 5, 678),
    updatedAtEpochMs: 0,
    sections: [
      {
        id: 's1',
        documentId: '',
        sectionType: 'workExperience',
        title: 'Work',
        sortOrder: null,
        visible: false,
        contentJson: '{"items":[]}',
        createdAtEpochMs: 0,
        updatedAtEpochMs: 0,
      },
      {
        id: 's2',
        documentId: 'other',
        sectionType: 'summary',
        title: 'S',
        sortOrder: 7,
        visible: true,
        contentJson: 'broken',
        createdAtEpochMs: 0,
        updatedAtEpochMs: 0,
      },
    ],
  };

  it('converts the record and its sections', () => {
    const resume = toResume(record);
    expect(resume.userId).toBe('desktop-workspace');
    expect(resume.createdAt).toBe('2024-01-02T03:04:05.678Z');
    expect(resume.updatedAt).toBe('1970-01-01T00:00:00.000Z');
    expect(resume.themeConfig.primaryColor).toBe('#111');
    expect(resume.targetJobTitle).toBeNull();
    expect(resume.sections.map((s) => [s.resumeId, s.type, s.sortOrder, s.visible])).toEqual([
      ['doc', 'work_experience', 0, false],
      ['other', 'summary', 7, true],
    ]);
    expect(resume.sections[0].content).toEqual({ items: [] });
    expect(resume.sections[1].content).toEqual({});
  });

  it('gives a summary no sections', () => {
    expect(toResumeSummary(record).sections).toEqual([]);
  });
});
