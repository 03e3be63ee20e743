import { afterEach, describe, expect, it } from 'vitest';
import type { LoadedPdf } from '../print/pageReading/loadPdf';
import { aiStreamEvent } from '../testing/aiStreamEvents';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { ImportCancelledError } from './importErrors';
import type { ImportProgress } from './importProgress';
import { importProgressPercent } from './importProgress';
import { importResumeFile, type ResumeImportOptions } from './importResumeFile';

let bridge: FakeBridge | undefined;
afterEach(() => bridge?.remove());

interface HostScript {
  answer?: string;
  masking?: boolean;
  // Leaves the prompt or Markdown stream running until the test ends it.
  hold?: boolean;
  markdownDocument?: unknown;
}

function host(script: HostScript = {}) {
  const emitLater = (requestId: string, kind: 'started' | 'completed', fields = {}) => setTimeout(() => bridge!.emit('desktop://ai-stream', { event: 'desktop://ai-stream', payload: aiStreamEvent(requestId, kind, fields) }.payload), 0);
  bridge = installFakeBridge({
    get_workspace_settings_snapshot: () => ({ privacy: { maskEnabled: script.masking ?? false } }),
    start_ai_prompt_stream: (args) => {
      const { requestId } = args.input as { requestId: string };
      if (!script.hold) {
        emitLater(requestId, 'started');
        emitLater(requestId, 'completed', { accumulatedText: script.answer ?? '{"personalInfo":{"fullName":"李雷"}}' });
      }
      return { requestId, provider: 'vendrasi', model: 'vendrasi', eventName: 'desktop://ai-stream', startedAtEpochMs: 1 };
    },
    parse_markdown_resume_stream: (args) => {
      const { requestId, locale } = args.input as { requestId: string; locale: string };
      const document = script.markdownDocument ?? { title: '王芳', template: 'classic', language: locale, sections: [{ sectionType: 'personal_info', title: '个人信息', content: { fullName: '王芳' } }, { sectionType: 'skills', title: '专业技能', content: { categories: [] } }] };
      if (!script.hold) {
        emitLater(requestId, 'started');
        emitLater(requestId, 'completed', { accumulatedText: JSON.stringify(document) });
      }
      return { requestId };
    },
    cancel_ai_stream: () => null,
    import_document: (args) => ({ id: 'doc-1', ...(args.input as object) }),
  });
  return bridge;
}

const commandsOf = (fake: FakeBridge, command: string) => fake.calls.filter((call) => call.command === command).map((call) => call.args);
const promptInput = (fake: FakeBridge) => commandsOf(fake, 'start_ai_prompt_stream')[0]?.input as { prompt: string; images: string[]; scenario: string; systemPrompt: string } | undefined;
const imported = (fake: FakeBridge) => commandsOf(fake, 'import_document')[0]?.input as { title: string; language: string; sections: { sectionType: string; title: string; content: Record<string, unknown>; sortOrder?: number }[] } | undefined;

function fakePdf(pageTexts: string[], unreadablePages: number[] = []) {
  const rendered: number[] = [];
  let closed = 0;
  const pdf: LoadedPdf = {
    pageCount: pageTexts.length,
    pageSize: async () => ({ width: 794, height: 1123 }),
    extractText: async () => pageTexts.map((text, index) => (unreadablePages.includes(index) ? { index, text: '', unreadable: true as const } : { index, text })),
    pageTextLayout: async () => {
      throw new Error('unused');
    },
    renderPage: async (index) => {
      rendered.push(index);
      return { index, dataUrl: `data:image/png;base64,page${index}`, width: 10, height: 10 };
    },
    close: async () => {
      closed += 1;
    },
  };
  return { open: async () => pdf, rendered, closed: () => closed };
}

const file = (name: string, content: BlobPart = 'x', type = '') => new File([content], name, { type });

describe('importResumeFile', () => {
  it('refuses a file it cannot read and takes ".PDF" for a PDF', async () => {
    host();
    await expect(importResumeFile(file('notes.txt'))).rejects.toThrow('Unsupported resume file type. Accepted: JSON, Markdown, Word (.docx), PDF, PNG, JPG, WebP.');
    const pdf = fakePdf(['x'.repeat(300)]);
    await importResumeFile(file('RESUME.PDF', '%PDF-1.4'), { openPdf: pdf.open });
    expect(pdf.closed()).toBe(1);
  });

  it.each([
    [200, [], true],
    [201, [], false],
    [1000, [1], true],
  ])('reads a PDF whose joined text has %i characters, pages %j unreadable as text (scanned: %s)', async (length, unreadable, scanned) => {
    const fake = host();
    const pdf = fakePdf([`  ${'a'.repeat(length - 101)}`, `${'b'.repeat(100)}  `], unreadable);
    const reports: ImportProgress[] = [];
    await importResumeFile(file('cv.pdf', '%PDF-'), { openPdf: pdf.open, onProgress: (report) => reports.push(report) });
    const input = promptInput(fake)!;
    expect(input.scenario).toBe('resume-import');
    expect(input.systemPrompt.startsWith('You are a resume parser.')).toBe(true);
    if (scanned) {
      expect(pdf.rendered).toEqual([0, 1]);
      expect(input.images).toEqual(['data:image/png;base64,page0', 'data:image/png;base64,page1']);
      expect(reports.some((report) => report.stage === 'rendering' && report.completed === 2 && report.total === 2)).toBe(true);
    } else {
      expect(pdf.rendered).toEqual([]);
      expect(input.images).toEqual([]);
      expect(input.prompt.endsWith(`\n\n---\n${'a'.repeat(100)}\n${'b'.repeat(100)}\n---`)).toBe(true);
    }
    expect(imported(fake)).toMatchObject({ title: '李雷', language: 'zh' });
  });

  const cut = '```json\n{"personalInfo":{"fullName":"韩梅梅"},"summary":"Ten years of';
  it.each([
    ['a cut-off answer with no one to ask', cut, undefined, 'fails'],
    ['a cut-off answer the user keeps', cut, true, 'ok'],
    ['a cut-off answer the user lets go', cut, false, 'cancelled'],
    ['an answer without JSON', 'I could not read this resume.', true, 'fails'],
    ['an array', '[{"personalInfo":{"fullName":"韩梅梅"}}]', true, 'fails'],
    ['a bare number', '42', true, 'fails'],
  ])('imports or refuses %s', async (_, answer, consent, outcome) => {
    const fake = host({ answer });
    const asked: string[] = [];
    const confirmCutOffAnswer = consent === undefined ? undefined : async () => (asked.push('cut'), consent);
    const run = importResumeFile(file('photo.png', 'png', 'image/png'), { language: 'en', ...(confirmCutOffAnswer ? { confirmCutOffAnswer } : {}) });
    if (outcome === 'fails') {
      await expect(run).rejects.toThrow("The AI's answer could not be read as a resume. Please try again or choose another model.");
    } else if (outcome === 'cancelled') {
      await expect(run).rejects.toBeInstanceOf(ImportCancelledError);
    } else {
      await run;
      // The value the cut went through is kept as far as it goes; the user was told it was cut.
      expect(imported(fake)).toMatchObject({ title: '韩梅梅', language: 'en', sections: [{ sectionType: 'personal_info', title: 'Personal Info' }, { sectionType: 'summary', content: { text: 'Ten years of' } }] });
      expect(imported(fake)!.sections).toHaveLength(2);
      expect(promptInput(fake)!.images[0].startsWith('data:image/png;base64,')).toBe(true);
    }
    if (outcome !== 'ok') expect(imported(fake)).toBeUndefined();
    expect(asked).toEqual(answer === cut && consent !== undefined ? ['cut'] : []);
  });

  it('asks before pictures leave unmasked while masking is on, and sends nothing when declined', async () => {
    const asked: string[] = [];
    const declining: ResumeImportOptions = { confirmUnmaskedPictures: async () => (asked.push('picture'), false) };
    let fake = host({ masking: true });
    await expect(importResumeFile(file('scan.webp', 'w'), declining)).rejects.toBeInstanceOf(ImportCancelledError);
    await expect(importResumeFile(file('scan.pdf', '%PDF-'), { ...declining, openPdf: fakePdf(['short']).open })).rejects.toBeInstanceOf(ImportCancelledError);
    expect(asked).toHaveLength(2);
    expect(commandsOf(fake, 'start_ai_prompt_stream')).toEqual([]);
    expect(imported(fake)).toBeUndefined();

    await importResumeFile(file('scan.webp', 'w'), { confirmUnmaskedPictures: async () => true });
    expect(commandsOf(fake, 'start_ai_prompt_stream')).toHaveLength(1);

    fake = host({ masking: false });
    await importResumeFile(file('scan.webp', 'w'), { confirmUnmaskedPictures: async () => (asked.push('unexpected'), false) });
    expect(asked).toHaveLength(2);
    expect(imported(fake)).toBeDefined();
  });

  // The model keeps running (and costing) until the host is told; the import gives up only once
  // the stream has ended, whichever way it ends.
  const resumeAnswer = JSON.stringify({ personalInfo: { fullName: '王芳' } });
  const markdownAnswer = JSON.stringify({ title: '王芳', sections: [{ sectionType: 'summary', title: '简介', content: { text: 'x' } }] });
  it.each([
    ['Markdown', file('王芳简历.md', '# 王芳'), 'parse_markdown_resume_stream', markdownAnswer],
    ['picture', file('photo.jpg', 'jpg'), 'start_ai_prompt_stream', resumeAnswer],
    ['PDF', file('cv.pdf', '%PDF-'), 'start_ai_prompt_stream', resumeAnswer],
  ] as const)('stops a running %s import on the host and settles after the stream ended', async (_, chosen, command, answer) => {
    for (const [end, fields] of [
      ['error', { errorMessage: 'Request cancelled by user.' }],
      ['completed', { accumulatedText: answer }],
    ] as const) {
      const fake = host({ hold: true });
      const controller = new AbortController();
      let settled = false;
      const run = importResumeFile(chosen, { signal: controller.signal, openPdf: fakePdf(['x'.repeat(300)]).open });
      run.then(
        () => (settled = true),
        () => (settled = true),
      );
      await expect.poll(() => commandsOf(fake, command).length).toBe(1);
      controller.abort();
      const { requestId } = commandsOf(fake, command)[0].input as { requestId: string };
      await expect.poll(() => commandsOf(fake, 'cancel_ai_stream')).toEqual([{ requestId }]);
      await new Promise((next) => setTimeout(next, 0));
      expect(settled).toBe(false);
      fake.emit('desktop://ai-stream', aiStreamEvent(requestId, end, fields));
      await expect(run).rejects.toBeInstanceOf(ImportCancelledError);
      expect(imported(fake)).toBeUndefined();
      fake.remove();
    }
  });

  it('stores what the host parsed from Markdown, with its locale and section titles', async () => {
    const fake = host();
    await importResumeFile(file('王芳简历.md', '# 王芳\n\n工作经历…'), { template: 'modern', targetJobTitle: '产品经理' });
    expect(commandsOf(fake, 'parse_markdown_resume_stream')[0].input).toMatchObject({ content: '# 王芳\n\n工作经历…', locale: 'zh-CN', sourceKind: 'md', provider: 'vendrasi' });
    expect(imported(fake)).toMatchObject({
      title: '王芳',
      template: 'modern',
      language: 'zh',
      targetJobTitle: '产品经理',
      targetCompany: null,
      sections: [{ sectionType: 'personal_info', sortOrder: 0, visible: true }, { title: '专业技能', sortOrder: 1, visible: true }],
    });
  });

  // GB18030 bytes of "# 王小明", as an editor on a Chinese system saves them.
  const gb18030Heading = Uint8Array.of(0x23, 0x20, 0xcd, 0xf5, 0xd0, 0xa1, 0xc3, 0xf7);
  const hostReading = (fake: FakeBridge, answer: () => string) => {
    fake.handlers.decode_text_file = (args) => {
      expect(args.bytes).toEqual(Array.from(gb18030Heading));
      return answer();
    };
  };
  it.each([
    ['Markdown', 'cv.md', (fake: FakeBridge) => expect(commandsOf(fake, 'parse_markdown_resume_stream')[0].input).toMatchObject({ content: '# 王小明' })],
    ['JSON', 'cv.json', (fake: FakeBridge) => expect(imported(fake)).toMatchObject({ title: '王小明' })],
  ])('reads a %s file in the encoding the host tells, and stores nothing when none reads it', async (_, name, check) => {
    const fake = host();
    hostReading(fake, () => (name.endsWith('.json') ? '{"personalInfo":{"fullName":"王小明"}}' : '# 王小明'));
    await importResumeFile(file(name, gb18030Heading));
    check(fake);
    const refusing = host();
    hostReading(refusing, () => {
      throw '这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 编码后重试。';
    });
    await expect(importResumeFile(file(name, gb18030Heading))).rejects.toBe('这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 编码后重试。');
    expect(imported(refusing)).toBeUndefined();
    expect(commandsOf(refusing, 'parse_markdown_resume_stream')).toEqual([]);
  });

  it('refuses a parse that found no sections instead of storing an empty resume', async () => {
    const fake = host({ markdownDocument: { title: 'Imported Resume', template: 'classic', language: 'en-US', sections: [] } });
    await expect(importResumeFile(file('cv.markdown', 'text'), { language: 'en' })).rejects.toThrow("The AI's answer could not be read as a resume. Please try again or choose another model.");
    expect(imported(fake)).toBeUndefined();
  });

  it('normalises JSON in the parser schema without a model', async () => {
    const fake = host();
    const json = {
      basic_info: { name: '张伟', mobile: 13800000000, 城市: '北京' },
      job_intention: { position: '后端工程师' },
      selfEvaluation: '踏实',
      work: [{ companyName: 'A', role: 'Dev', startTime: '2020-01', endDate: '至今' }, { company: 'B', endTime: 'Present' }, { company: 'C', end_date: '2019-05' }],
      skills: ['Go', 'SQL'],
      education: [],
      edu: [{ school: 'X' }],
    };
    await importResumeFile(file('resume.json', JSON.stringify(json)));
    const input = imported(fake)!;
    expect(input.title).toBe('张伟');
    const byType = Object.fromEntries(input.sections.map((section) => [section.sectionType, section]));
    expect(byType.personal_info.content).toMatchObject({ fullName: '张伟', phone: '13800000000', jobTitle: '后端工程师', location: '北京', email: '' });
    expect(byType.summary.content).toEqual({ text: '踏实' });
    expect((byType.work_experience.content.items as object[]).map((item) => item)).toMatchObject([
      { company: 'A', position: 'Dev', startDate: '2020-01', endDate: null, current: true, technologies: [] },
      { company: 'B', endDate: null, current: true },
      { company: 'C', endDate: '2019-05', current: false },
    ]);
    expect(byType.skills).toMatchObject({ title: '技能特长', content: { categories: [{ name: 'Skills', skills: ['Go', 'SQL'] }] } });
    expect(byType.education).toBeUndefined();
    await expect(importResumeFile(file('list.json', '[1]'))).rejects.toThrow('Invalid JSON resume format.');
  });
});

describe('importProgressPercent', () => {
  it.each([
    [null, 0],
    [{ stage: 'validating', completed: 1, total: 1 }, 12],
    [{ stage: 'extracting', completed: 1, total: 2 }, 28],
    [{ stage: 'rendering', completed: 3, total: 0 }, 72],
    [{ stage: 'parsing', completed: -1, total: 1 }, 72],
    [{ stage: 'saving', completed: 1, total: 3 }, 93],
  ])('gives %o as %i', (progress, percent) => {
    expect(importProgressPercent(progress ? ({ ...progress, fileName: 'f' } as ImportProgress) : null)).toBe(percent);
  });
});
