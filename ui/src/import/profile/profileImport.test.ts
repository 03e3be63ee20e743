import JSZip from 'jszip';
import { afterEach, describe, expect, it } from 'vitest';
import type { CareerProfile, CareerProfileModule } from '../../records/careerProfile';
import { aiStreamEvent } from '../../testing/aiStreamEvents';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { ImportCancelledError } from '../importErrors';
import { normalizeImportedResume } from '../normalizeImportedResume';
import { importProfileFile } from './importProfileFile';
import { mergeParsedProfile } from './mergeParsedProfile';

const profile = (modules: Partial<CareerProfileModule>[], basics: Record<string, unknown> = {}): CareerProfile => ({
  version: 1,
  basics: { fullName: '旧名字', email: 'old@example.com', ...basics },
  modules: modules.map((module, index) => ({ id: `m${index}`, kind: 'custom', title: 't', text: '', items: [], ...module })),
  updatedAtEpochMs: 5,
});
const parsed = (json: Record<string, unknown>) => normalizeImportedResume(json, '技能');
const moduleOf = (merged: CareerProfile, kind: string) => merged.modules.find((module) => module.kind === kind);
const itemsOf = (merged: CareerProfile, kind: string) => (moduleOf(merged, kind)?.items ?? []) as Record<string, unknown>[];

describe('mergeParsedProfile', () => {
  it('overwrites basic details only with filled values, trimmed', () => {
    const merged = mergeParsedProfile(profile([]), parsed({ personalInfo: { fullName: '  新名字 ', email: '   ', maritalStatus: '已婚' } }), 99);
    expect(merged.basics).toMatchObject({ fullName: '新名字', email: 'old@example.com', maritalStatus: '已婚' });
    expect(merged.updatedAtEpochMs).toBe(99);
  });

  it.each([
    ['keeps a summary module that has text', [{ kind: 'summary', text: '原有简介' }], '原有简介'],
    ['fills a summary module whose text is blank', [{ kind: 'summary', text: '  ', items: [] }], '导入的简介'],
    ['adds a summary module when there is none', [], '导入的简介'],
  ])('%s', (_, modules, text) => {
    const merged = mergeParsedProfile(profile(modules), parsed({ summary: '导入的简介' }));
    expect(merged.modules.filter((module) => module.kind === 'summary').map((module) => module.text)).toEqual([text]);
  });

  it('appends only entries it does not hold yet, comparing the de-duplication keys', () => {
    const existing = profile([
      { kind: 'work_experience', items: [{ id: 'w1', company: 'A', position: 'Dev', startDate: '2020-01' }] },
      { kind: 'skills', items: [] },
      { kind: 'projects', items: [{ id: 'p1', name: '' }] },
    ]);
    const merged = mergeParsedProfile(
      existing,
      parsed({
        workExperience: [{ company: 'A', position: 'Dev', startDate: '2020-01' }, { company: 'A', position: 'Dev', startDate: '2020-01' }, {}, {}],
        skills: [{ skills: ['Go'] }, { skills: ['SQL'] }],
        projects: [{ description: 'one' }, { description: 'two' }],
        languages: [{ language: 'English' }],
      }),
    );
    expect(itemsOf(merged, 'work_experience').map((item) => item.id === 'w1' || item.company)).toEqual([true, '']);
    expect(itemsOf(merged, 'skills').map((item) => [item.name, item.skills])).toEqual([['技能', ['Go']]]);
    expect(itemsOf(merged, 'projects').map((item) => item.description ?? 'kept')).toEqual(['kept', 'one', 'two']);
    expect(moduleOf(merged, 'languages')).toMatchObject({ title: '语言能力', text: '', items: [{ language: 'English' }] });
    expect(String(itemsOf(merged, 'languages')[0].id)).toMatch(/^profile-import-[0-9a-z]+-\d+$/);
    expect(mergeParsedProfile(profile([{ kind: 'skills', items: [{ name: '技能' }] }]), parsed({ skills: [{ skills: ['Go'] }] })).modules[0].items).toEqual([{ name: '技能' }]);
  });

  it('drops modules left without content, and keeps current jobs open-ended', () => {
    const merged = mergeParsedProfile(
      profile([{ kind: 'education', items: [] }, { kind: 'custom', text: '  ' }, { kind: 'custom', text: '保留' }]),
      parsed({ work: [{ company: 'N', endDate: 'Present' }, { company: 'M', endDate: '至今' }] }),
    );
    expect(merged.modules.map((module) => module.kind)).toEqual(['custom', 'work_experience']);
    expect(itemsOf(merged, 'work_experience').map((item) => [item.current, item.endDate])).toEqual([[true, null], [true, null]]);
  });
});

describe('importProfileFile', () => {
  let bridge: FakeBridge | undefined;
  afterEach(() => bridge?.remove());

  function host(answer: string) {
    bridge = installFakeBridge({
      get_workspace_settings_snapshot: () => ({ privacy: { maskEnabled: false } }),
      start_ai_prompt_stream: (args) => {
        const { requestId } = args.input as { requestId: string };
        setTimeout(() => bridge!.emit('desktop://ai-stream', aiStreamEvent(requestId, 'completed', { accumulatedText: answer })), 0);
        return { requestId };
      },
    });
    return bridge;
  }

  async function wordFile(paragraphs: string[]): Promise<File> {
    const zip = new JSZip();
    const body = paragraphs.map((text) => `<w:p><w:r><w:t>${text}</w:t></w:r></w:p>`).join('');
    zip.file('word/document.xml', `<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>${body}</w:body></w:document>`);
    return new File([await zip.generateAsync({ type: 'uint8array' }) as BlobPart], 'cv.docx');
  }

  it('sends the Word text framed and reads a fenced answer into the parsed resume', async () => {
    const fake = host('```json\n{"personalInfo":{"fullName":"李雷"},"skills":["Go"]}\n```');
    const result = await importProfileFile(await wordFile(['李雷', '后端工程师']), () => undefined);
    expect(result.parsed).toMatchObject({ personalInfo: { fullName: '李雷' }, skills: [{ name: '技能', skills: ['Go'] }] });
    expect(result.avatarCandidates).toEqual([]);
    const input = fake.calls.find((call) => call.command === 'start_ai_prompt_stream')!.args.input as { prompt: string; scenario: string };
    expect(input.prompt).toBe('Below is a resume extracted from Word. Extract all information using the EXACT JSON schema from the system prompt.\n\n---\n李雷\n后端工程师\n---');
    expect(input.scenario).toBe('resume-import');
  });

  it.each([['an array', '[{"personalInfo":{}}]'], ['prose', 'no resume here']])('refuses %s as the answer', async (_, answer) => {
    host(answer);
    await expect(importProfileFile(await wordFile(['text']), () => undefined)).rejects.toThrow('AI 返回的内容无法识别为简历，请重试一次或换一个模型。');
  });

  it.each([
    ['with no one to ask', undefined, 'unreadable'],
    ['when the user lets it go', false, 'cancelled'],
    ['when the user keeps it', true, 'kept'],
  ])('offers a cut-off answer only once the user agreed: %s', async (_, consent, outcome) => {
    host('{"personalInfo":{"fullName":"李雷"},"skills":["Go","SQ');
    const run = importProfileFile(await wordFile(['text']), () => undefined, consent === undefined ? {} : { confirmCutOffAnswer: async () => consent });
    if (outcome === 'unreadable') await expect(run).rejects.toThrow('AI 返回的内容无法识别为简历，请重试一次或换一个模型。');
    else if (outcome === 'cancelled') await expect(run).rejects.toBeInstanceOf(ImportCancelledError);
    else expect((await run).parsed).toMatchObject({ personalInfo: { fullName: '李雷' }, skills: [{ name: '技能', skills: ['Go', 'SQ'] }] });
  });

  it('stops before asking the model when the Word file holds no text', async () => {
    const fake = host('{}');
    await expect(importProfileFile(await wordFile([' ']), () => undefined)).rejects.toThrow('没有从 Word 文件里读到文字内容，可能是纯图片简历。');
    expect(fake.calls.some((call) => call.command === 'start_ai_prompt_stream')).toBe(false);
  });

  it.each(['photo.png', 'cv.pdf', 'cv.docx'])('refuses a %s over 10MB before reading it or asking the model', async (name) => {
    const fake = host('{}');
    const large = new File([new Uint8Array(10 * 1024 * 1024 + 1)], name);
    await expect(importProfileFile(large, () => undefined)).rejects.toMatchObject({ problem: 'fileTooLarge', message: '文件过大。最大支持 10MB。' });
    expect(fake.calls.some((call) => call.command === 'start_ai_prompt_stream')).toBe(false);
  });

  it.each([
    ['a Word file renamed .pdf', 'cv.pdf', 'PK\u0003\u0004', 'notPdf'],
    ['a locked PDF', 'locked.pdf', '%PDF-1.7', 'lockedPdf'],
  ])('words the refusal of %s', async (_, name, content, problem) => {
    host('{}');
    const locked = async () => {
      throw Object.assign(new Error('No password given'), { name: 'PasswordException' });
    };
    await expect(importProfileFile(new File([content], name), () => undefined, { openPdf: locked })).rejects.toMatchObject({ problem });
  });
});
