import { describe, expect, it } from 'vitest';
import type { JobContext } from '../../jobs/postingParse';
import type { CareerProfile } from '../../records/careerProfile';
import { assembleStarterResume } from '../generation/assembleStarterResume';
import {
  buildGenerationRequest,
  canGenerate,
  effectiveMode,
  factSource,
  lockChoices,
  splitSkills,
  type DialogData,
  type DialogForm,
} from './generateDialogModel';

const labels = { prepare: 'P', model: 'M', validate: 'V', fit: 'F', save: 'S' };

const profile: CareerProfile = {
  version: 1,
  basics: { fullName: 'Lin Yue', email: 'lin@example.com' },
  modules: [
    { id: 'w', kind: 'work_experience', title: 'Work', text: '', items: [{ company: 'Acme', position: 'Analyst' }] },
    { id: 'c1', kind: 'custom', title: 'Awards', text: 'Best intern 2023', items: [] },
    { id: 's', kind: 'summary', title: 'About', text: 'Analyst who ships dashboards.', items: [] },
    { id: 'c2', kind: 'custom', title: 'Awards', text: 'Hackathon winner', items: [] },
    { id: 'c3', kind: 'custom', title: '', text: 'Volunteer tutor', items: [] },
  ],
  updatedAtEpochMs: 1,
};
const emptyProfile: CareerProfile = { version: 1, basics: {}, modules: [{ id: 's', kind: 'summary', title: '', text: '   ', items: [] }], updatedAtEpochMs: 1 };

const context = (overrides: Partial<JobContext> = {}): JobContext => ({ jobId: 'job-1', title: 'Data Analyst', company: 'Acme', city: 'Shanghai', salary: '', ...overrides });

function form(overrides: Partial<DialogForm> = {}): DialogForm {
  return {
    jobId: null,
    aiAuthored: false,
    mode: 'incremental',
    lockedKeys: new Set(),
    template: 'modern',
    jobTitle: 'Analyst',
    yearsOfExperience: '3',
    skills: 'SQL, Python，Excel , ',
    industry: 'Retail',
    language: 'en',
    ...overrides,
  };
}

const data = (overrides: Partial<DialogData> = {}): DialogData => ({ profile, profileLoaded: true, jobContext: null, submitting: false, ...overrides });

describe('posting fact source', () => {
  it.each([
    [context({ jdText: 'Full description', mustHave: ['SQL'] }), 'both'],
    [context({ jdText: 'Full description' }), 'description'],
    [context({ responsibilities: ['Build reports'] }), 'parsed'],
    [context({ keywords: ['SQL'], niceToHave: ['Go'] }), null],
    [null, null],
  ])('%#', (job, source) => {
    expect(factSource(job)).toBe(source);
  });
});

describe('mode in effect', () => {
  it.each([
    [{ aiAuthored: false, hasJob: false, profileEmpty: false }, 'incremental'],
    [{ aiAuthored: true, hasJob: false, profileEmpty: false }, 'full'],
    [{ aiAuthored: false, hasJob: true, profileEmpty: false }, 'full'],
    [{ aiAuthored: false, hasJob: false, profileEmpty: true }, 'full'],
  ] as const)('%j → %s', (target, mode) => {
    expect(effectiveMode('incremental', target)).toBe(mode);
    expect(effectiveMode('full', target)).toBe('full');
  });
});

describe('lock choices', () => {
  it('lists personal information fixed, the held types in resume order, then custom modules numbered on repeats', () => {
    expect(lockChoices(profile, 'Custom module').map((choice) => [choice.key, choice.label ?? choice.sectionType, choice.fixed])).toEqual([
      ['personal_info', 'personal_info', true],
      ['summary', 'summary', false],
      ['work_experience', 'work_experience', false],
      ['custom:c1', 'Awards (1)', false],
      ['custom:c2', 'Awards (2)', false],
      ['custom:c3', 'Custom module', false],
    ]);
  });
});

describe('generate allowed', () => {
  it.each([
    ['a typed title with the profile loaded', form(), data(), true],
    ['no title', form({ jobTitle: '  ' }), data(), false],
    ['profile still loading', form(), data({ profileLoaded: false }), false],
    ['already submitting', form(), data({ submitting: true }), false],
    ['a job with duties', form({ jobId: 'job-1', jobTitle: '' }), data({ jobContext: context({ mustHave: ['SQL'] }) }), true],
    ['a job with no description, duties or must-haves', form({ jobId: 'job-1' }), data({ jobContext: context({ keywords: ['SQL'] }) }), false],
    ['a job not loaded', form({ jobId: 'job-1' }), data(), false],
    ['a job with an empty profile', form({ jobId: 'job-1' }), data({ profile: emptyProfile, jobContext: context({ jdText: 'text' }) }), false],
    ['a job with an empty profile, authored', form({ jobId: 'job-1', aiAuthored: true }), data({ profile: emptyProfile, jobContext: context({ jdText: 'text' }) }), true],
  ])('%s', (_name, dialogForm, dialogData, allowed) => {
    expect(canGenerate(dialogForm, dialogData)).toBe(allowed);
  });
});

describe('the request the dialog starts', () => {
  it('without a job: profile context, chosen locks with personal information, years and industry, split skills', () => {
    const request = buildGenerationRequest(form({ mode: 'full', lockedKeys: new Set(['custom:c2', 'summary']) }), data(), labels, 'skill prompt');
    expect(request).toMatchObject({ jobTitle: 'Analyst', industry: 'Retail', yearsOfExperience: '3', skills: ['SQL', 'Python', 'Excel'], mode: 'full', jobId: null, jobContext: null, systemPrompt: 'skill prompt' });
    expect(request.profileContext).toMatchObject({ sections: expect.any(Array) });
    expect(request.lockedSections.map((section) => [section.sectionType, section.moduleId])).toEqual([
      ['personal_info', undefined],
      ['summary', undefined],
      ['custom', 'c2'],
    ]);
  });

  it('with a job: the posting title, no profile context, years or industry, full mode', () => {
    const job = context({ jdText: 'text' });
    const request = buildGenerationRequest(form({ jobId: 'job-1', jobTitle: 'ignored' }), data({ jobContext: job }), labels, undefined);
    expect(request).toMatchObject({ jobTitle: 'Data Analyst', industry: '', mode: 'full', jobId: 'job-1', jobContext: job });
    expect(request.profileContext).toBeUndefined();
    expect(request.yearsOfExperience).toBeUndefined();
    expect(request.lockedSections.map((section) => section.sectionType)).toEqual(['personal_info']);
  });

  it('authored, or with an empty profile: no profile context and no locks', () => {
    expect(buildGenerationRequest(form({ aiAuthored: true }), data(), labels, undefined)).toMatchObject({ lockedSections: [], mode: 'full', industry: 'Retail' });
    expect(buildGenerationRequest(form({ aiAuthored: true }), data(), labels, undefined).yearsOfExperience).toBeUndefined();
    const empty = buildGenerationRequest(form(), data({ profile: emptyProfile }), labels, undefined);
    expect(empty).toMatchObject({ lockedSections: [], mode: 'full' });
    expect(empty.profileContext).toBeUndefined();
  });

  it.each([
    ['typed, over the saved title', form({ jobTitle: 'Lead Analyst', yearsOfExperience: '7' }), data(), { jobTitle: 'Lead Analyst', yearsOfExperience: '7' }],
    ['the posting title, only where none is saved', form({ jobId: 'job-1' }), data({ jobContext: context({ jdText: 'text' }) }), { jobTitle: 'Junior Analyst' }],
    ['the posting title into an empty one', form({ jobId: 'job-1' }), data({ jobContext: context({ jdText: 'text' }), profile: { ...profile, basics: { fullName: 'Lin Yue' } } }), { jobTitle: 'Data Analyst' }],
  ])('puts the dialog’s title and years into the kept personal information and the resume: %s', (_name, dialogForm, dialogData, expected) => {
    const saved = { ...dialogData, profile: dialogData.profile === profile ? { ...profile, basics: { ...profile.basics, jobTitle: 'Junior Analyst', yearsOfExperience: '1' } } : dialogData.profile };
    const request = buildGenerationRequest(dialogForm, saved, labels, undefined);
    const resume = assembleStarterResume(request, { summary: '', skills: [] }, () => 'id');
    const info = resume.sections.find((section) => section.sectionType === 'personal_info')!;
    expect(info.content).toMatchObject({ fullName: 'Lin Yue', ...expected });
    expect(info.content).toBe(request.lockedSections[0]!.content);
  });

  it('splits skills at both kinds of comma', () => {
    expect(splitSkills(' SQL ,Python，，Excel')).toEqual(['SQL', 'Python', 'Excel']);
  });
});
