import { describe, expect, it } from 'vitest';
import type { Resume, ResumeSection } from '../../records/document';
import { canonicalJson, pairedFnvHash, previewKey } from './previewKey';

// An independent reference: BigInt arithmetic over the code units, written out for the test.
function referenceKey(text: string): string {
  const prime = 16777619n;
  const mod = 2n ** 32n;
  let low = 2166136261n;
  let high = 2166136261n;
  for (const char of text.split('')) {
    const unit = BigInt(char.charCodeAt(0));
    low = ((low ^ (unit % 256n)) * prime) % mod;
    high = ((high ^ (unit / 256n)) * prime) % mod;
  }
  return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
}

describe('pairedFnvHash', () => {
  it.each([
    // For ASCII the low accumulator is plain FNV-1a 32 and the high one hashes zero bytes.
    ['', '811c9dc5811c9dc5'],
    ['a', '050c5d1fe40c292c'],
    ['foobar', referenceKey('foobar')],
    ['简历 résumé 😀', referenceKey('简历 résumé 😀')],
  ])('%j', (text, key) => {
    expect(pairedFnvHash(text)).toBe(key);
  });

  it('matches the published FNV-1a value of "foobar" in its low half', () => {
    expect(pairedFnvHash('foobar').slice(8)).toBe('bf9cf968');
  });
});

describe('canonicalJson', () => {
  it('sorts keys at every depth, keeps array order and leaves out absent values', () => {
    expect(canonicalJson({ b: 1, a: { d: [3, { z: 1, y: undefined }], c: null }, e: undefined })).toBe('{"a":{"c":null,"d":[3,{"z":1}]},"b":1}');
  });
});

describe('previewKey', () => {
  const resume = {
    id: 'r1',
    userId: 'u',
    title: '简历',
    template: 'classic',
    themeConfig: { primaryColor: '#111111', accentColor: '#222222', fontFamily: 'Inter', fontSize: 'medium', lineSpacing: 1.5, margin: { top: 1, right: 2, bottom: 3, left: 4 }, sectionSpacing: 16, avatarStyle: 'oneInch' },
    isDefault: false,
    language: 'zh',
    targetJobTitle: null,
    targetCompany: 'Acme',
    sections: [],
    createdAt: 'c',
    updatedAt: 'u',
  } as Resume;
  const sections = [{ id: 's1', resumeId: 'r1', type: 'summary', title: '概述', sortOrder: 0, visible: true, content: { text: 'hi' }, createdAt: 'x', updatedAt: 'y' }] as ResumeSection[];

  it('hashes the canonical text of the fields that change the page', () => {
    const text =
      '{"language":"zh","mode":"pdf","resumeId":"r1","sections":[{"content":{"text":"hi"},"id":"s1","resumeId":"r1","sortOrder":0,"title":"概述","type":"summary","visible":true}],' +
      '"targetCompany":"Acme","targetJobTitle":null,"template":"classic","themeConfig":{"accentColor":"#222222","avatarStyle":"oneInch","fontFamily":"Inter","fontSize":"medium","lineSpacing":1.5,"margin":{"bottom":3,"left":4,"right":2,"top":1},"primaryColor":"#111111","sectionSpacing":16},"title":"简历"}';
    expect(previewKey(resume, sections, 'pdf')).toBe(referenceKey(text));
  });

  it('ignores the section times and key order but not the content or the mode', () => {
    const base = previewKey(resume, sections, 'pdf');
    expect(previewKey(resume, [{ ...sections[0], createdAt: 'other' }], 'pdf')).toBe(base);
    expect(previewKey({ ...resume, themeConfig: { ...resume.themeConfig, margin: { left: 4, top: 1, bottom: 3, right: 2 } } }, sections, 'pdf')).toBe(base);
    expect(previewKey(resume, [{ ...sections[0], content: { text: 'hi!' } }], 'pdf')).not.toBe(base);
    expect(previewKey(resume, sections, 'html')).not.toBe(base);
  });
});
