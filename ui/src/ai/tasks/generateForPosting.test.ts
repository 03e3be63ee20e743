import { afterEach, describe, expect, it, vi } from 'vitest';
import type { JobPosting } from '../../jobs/records';
import { installFakeBridge } from '../../testing/fakeBridge';
import { starterTemplate } from '../generation/generatedResume';
import type { GenerationEngine } from './generationEngine';
import { generateForPosting, type PostingProgress } from './generateForPosting';

const posting: JobPosting = {
  id: 'job-7',
  title: 'Data Analyst',
  url: '',
  company: 'Acme',
  city: 'Shanghai',
  salary: '',
  source: 'manual',
  sourceLabel: '',
  official: false,
  posting: null,
  parsed: { title: 'Data Analyst', company: 'Acme', mustHave: ['SQL reporting'], responsibilities: ['Build dashboards'] },
  rawText: '',
};

afterEach(() => {
  delete window.__QUORVANE__;
});

describe('generateForPosting', () => {
  it("tailors to the posting's context under a batch request id and stores the result as a batch resume", async () => {
    const bridge = installFakeBridge({ import_document: (args) => ({ id: 'doc-9', ...(args.input as object) }) });
    const generated = { ...starterTemplate('Data Analyst', 'en', 'modern'), title: 'Data Analyst Resume · Acme' };
    const generateTailored = vi.fn<GenerationEngine['generateTailored']>(async (input) => {
      input.onProgress?.('prompting');
      input.onProgress?.('validating');
      input.onProgress?.('fitting');
      return generated;
    });
    const engine = { generateTailored } as unknown as GenerationEngine;
    const phases: PostingProgress[] = [];
    const stored = await generateForPosting(posting, { profile: null, aiAuthored: true, language: 'en', template: 'classic', onProgress: (phase) => phases.push(phase) }, engine);

    const input = generateTailored.mock.calls[0][0];
    expect(input.requestId).toMatch(/^batch-resume-[0-9a-f-]{36}$/);
    expect(input).toMatchObject({ job: { jobId: 'job-7', title: 'Data Analyst', company: 'Acme' }, manualTarget: null, aiAuthored: true, template: 'classic', language: 'en' });
    expect(phases).toEqual(['prompting', 'validating', 'fitting', 'saving']);
    expect(bridge.calls.map((call) => call.command)).toEqual(['import_document']);
    expect(bridge.calls[0].args.input).toEqual({ ...generated, origin: 'batch' });
    expect(stored.id).toBe('doc-9');
  });
});
