import { describe, expect, it } from 'vitest';
import { normalizeImportedResume } from './normalizeImportedResume';

const work = (entry: Record<string, unknown>) => normalizeImportedResume({ workExperience: [{ company: 'Acme', ...entry }] }).workExperience![0]!;

describe('model values read by their type', () => {
  it.each([
    ['a text wrapped in an object', { text: 'Led the team' }, 'Led the team'],
    ['an object with no text in it', { score: 3, tags: ['a'] }, ''],
    ['a list of texts and wrapped texts', ['Built it', { value: 'Ran it' }, {}], 'Built it\nRan it'],
    ['a number', 42, '42'],
  ])('reads %s', (_name, value, expected) => {
    expect(work({ description: value }).description).toBe(expected);
  });

  it('keeps no printed objects among highlights, skills or personal details', () => {
    const resume = normalizeImportedResume({ personalInfo: { fullName: { name: 'Li Lei' }, email: { href: 'x' } }, skills: [{ name: 'Tools', skills: ['Go', { name: 'SQL' }, { level: 3 }] }], workExperience: [{ highlights: ['a', { text: 'b' }, { n: 1 }] }] });
    expect(JSON.stringify(resume)).not.toContain('[object Object]');
    expect(resume.personalInfo).toMatchObject({ fullName: 'Li Lei', email: '' });
    expect(resume.skills).toEqual([{ name: 'Tools', skills: ['Go', 'SQL'] }]);
    expect(resume.workExperience![0]!.highlights).toEqual(['a', 'b']);
  });

  it('keeps a job`s technologies', () => {
    expect(work({ technologies: ['Go', { name: 'Postgres' }] }).technologies).toEqual(['Go', 'Postgres']);
    expect(work({}).technologies).toEqual([]);
  });

  it.each([
    [{ current: 'false', endDate: '2021-06' }, false, '2021-06'],
    [{ current: ' FALSE ', isCurrent: 'false', endDate: '2021-06' }, false, '2021-06'],
    [{ current: 'true', endDate: '2021-06' }, true, null],
    [{ current: false, isCurrent: 'true' }, true, null],
    [{ current: true }, true, null],
    [{ endDate: '至今' }, true, null],
    [{ current: { value: true }, endDate: '2020' }, false, '2020'],
  ])('reads a current job from %j', (entry, current, endDate) => {
    expect(work(entry)).toMatchObject({ current, endDate });
  });
});
