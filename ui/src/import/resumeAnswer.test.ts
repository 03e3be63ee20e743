import JSZip from 'jszip';
import { afterEach, describe, expect, it } from 'vitest';
import type { Resume } from '../records/document';
import { defaultThemeConfig } from '../records/document';
import { resumeToMarkdown } from '../export/markdown';
import { resumeToPlainText } from '../export/plainText';
import type { LoadedPdf } from '../print/pageReading/loadPdf';
import { aiStreamEvent } from '../testing/aiStreamEvents';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { everyFieldResume, modelAnswerFor, roundTripLosses } from '../testing/resumeRoundTrip';
import { RESUME_FILE_ACCEPT } from '../views/dashboard/create/ResumeFileDropZone';
import { buildImportDocumentInput } from './importDocumentInput';
import { importResumeFile } from './importResumeFile';
import { normalizeImportedResume } from './normalizeImportedResume';
import { importProfileFile, PROFILE_IMPORT_ACCEPT } from './profile/importProfileFile';
import { PROFILE_IMPORT_SYSTEM_PROMPT } from './profile/profileImportPrompt';
import { RESUME_ANSWER_SCHEMA, unreadableResumeAnswerMessage } from './resumeAnswer';
import { RESUME_IMPORT_SYSTEM_PROMPT } from './resumeImportPrompt';

const original = everyFieldResume();

function asResume(): Resume {
  const stamp = '2026-01-01T00:00:00.000Z';
  return {
    id: 'r1',
    userId: 'desktop-workspace',
    title: 't',
    template: 'classic',
    themeConfig: defaultThemeConfig,
    isDefault: false,
    language: 'en',
    targetJobTitle: null,
    targetCompany: null,
    sections: original.map((section, position) => ({ id: `s${position}`, resumeId: 'r1', type: section.sectionType, title: section.sectionType, sortOrder: position, visible: true, content: section.content as Record<string, unknown>, createdAt: stamp, updatedAt: stamp })),
    createdAt: stamp,
    updatedAt: stamp,
  };
}

// The members of a schema at every depth, whatever example values it shows.
function shape(value: unknown): unknown {
  if (Array.isArray(value)) return typeof value[0] === 'object' && value[0] !== null ? [shape(value[0])] : 'list';
  if (typeof value === 'object' && value !== null) return Object.fromEntries(Object.entries(value).map(([key, member]) => [key, shape(member)]));
  return 'value';
}

const schemaIn = (prompt: string) => JSON.parse(prompt.split('\n').find((line) => line.startsWith('{"personalInfo"'))!) as Record<string, unknown>;

describe('every field of a resume through each leg of an import', () => {
  it.each([
    ['Markdown', resumeToMarkdown],
    ['plain text', resumeToPlainText],
  ])('the %s export carries every field', (_, write) => {
    expect(roundTripLosses(original, { exported: write(asResume()) })).toEqual([]);
  });

  it.each([
    ['a file read by the model', RESUME_IMPORT_SYSTEM_PROMPT],
    ['a file read into the career profile', PROFILE_IMPORT_SYSTEM_PROMPT],
  ])('the prompt of %s asks for the one schema, which has a place for every field', (_, prompt) => {
    const schema = schemaIn(prompt);
    expect(shape(schema)).toEqual(shape(RESUME_ANSWER_SCHEMA));
    expect(roundTripLosses(original, { schema })).toEqual([]);
  });

  it('the interface normaliser keeps every field of an answer in the schema', () => {
    const answer = modelAnswerFor(original, RESUME_ANSWER_SCHEMA);
    const input = buildImportDocumentInput(normalizeImportedResume(answer), { language: 'en' });
    expect(roundTripLosses(original, { imported: input.sections })).toEqual([]);
  });
});

describe('an answer that reads as no resume', () => {
  let bridge: FakeBridge | undefined;
  afterEach(() => bridge?.remove());

  // The host parse finds no section; the model's own answer is prose.
  function host() {
    const later = (requestId: string, text: string) => setTimeout(() => bridge!.emit('desktop://ai-stream', aiStreamEvent(requestId, 'completed', { accumulatedText: text })), 0);
    bridge = installFakeBridge({
      get_workspace_settings_snapshot: () => ({ privacy: { maskEnabled: false } }),
      start_ai_prompt_stream: (args) => {
        const { requestId } = args.input as { requestId: string };
        later(requestId, 'I could not find a resume in this file.');
        return { requestId };
      },
      parse_markdown_resume_stream: (args) => {
        const { requestId, locale } = args.input as { requestId: string; locale: string };
        later(requestId, JSON.stringify({ title: 'Imported Resume', template: 'classic', language: locale, sections: [] }));
        return { requestId };
      },
      cancel_ai_stream: () => null,
      import_document: () => {
        throw new Error('nothing may be stored');
      },
    });
  }

  async function fileWith(ending: string): Promise<File> {
    const name = `cv${ending}`;
    if (ending === '.docx') {
      const zip = new JSZip();
      zip.file('word/document.xml', '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>Li Lei</w:t></w:r></w:p></w:body></w:document>');
      return new File([(await zip.generateAsync({ type: 'uint8array' })) as BlobPart], name);
    }
    if (ending === '.pdf') return new File(['%PDF-1.4'], name);
    return new File(['# Li Lei'], name);
  }

  const pdf: LoadedPdf = {
    pageCount: 1,
    pageSize: async () => ({ width: 794, height: 1123 }),
    extractText: async () => [{ index: 0, text: 'Li Lei, engineer. '.repeat(20) }],
    pageTextLayout: async () => {
      throw new Error('unused');
    },
    renderPage: async () => {
      throw new Error('unused');
    },
    close: async () => undefined,
  };

  const endings = (accept: string) => accept.split(',').filter((ending) => ending !== '.json');
  const paths = [
    ...endings(RESUME_FILE_ACCEPT).map((ending) => ({ path: 'resume', ending })),
    ...endings(PROFILE_IMPORT_ACCEPT).map((ending) => ({ path: 'profile', ending })),
  ];

  it.each(paths.flatMap((path) => (['zh', 'en'] as const).map((language) => ({ ...path, language }))))(
    'the $path import of a $ending file says so in the user`s language ($language)',
    async ({ path, ending, language }) => {
      host();
      const file = await fileWith(ending);
      const run =
        path === 'resume'
          ? importResumeFile(file, { language, openPdf: async () => pdf })
          : importProfileFile(file, () => undefined, { language, openPdf: async () => pdf });
      await expect(run).rejects.toThrow(unreadableResumeAnswerMessage(language));
    },
  );
});
