import { afterEach, describe, expect, it } from 'vitest';
import { textFormatBytes } from '../export/exportFiles';
import { toExportResume } from '../print/fitting/fitInput';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { sampleResume } from '../testing/sampleResume';
import { ImportFileRejectedError, rejectedFileError } from './importErrors';
import { detectResumeFileKind, exportedResumeInput, importExportedResumeJson, ResumeFormatError } from './importExportedResumeJson';

const invalid = '文件格式无效，请选择支持的文件格式。';

describe('exportedResumeInput', () => {
  it('reads back everything the JSON export wrote', async () => {
    const resume = sampleResume('modern');
    resume.targetCompany = 'Northwind';
    resume.sections[2].visible = false;
    const bytes = await textFormatBytes('json', toExportResume(resume, resume.sections));
    const input = exportedResumeInput(new TextDecoder().decode(new Uint8Array(bytes)), invalid);
    expect(input).toEqual({
      title: resume.title,
      template: 'modern',
      language: 'en',
      themeJson: JSON.stringify(resume.themeConfig),
      targetJobTitle: null,
      targetCompany: 'Northwind',
      sections: resume.sections.map((section) => ({ sectionType: section.type, title: section.title, sortOrder: section.sortOrder, visible: section.visible, content: section.content })),
    });
  });

  it('fills what the file leaves out, and maps the older camel-case types', () => {
    const input = exportedResumeInput(
      JSON.stringify({ metadata: { title: 'From metadata', language: 'zh' }, title: '  ', sections: [{ type: 'workExperience', title: '', content: 'x' }, { sectionType: 'personalInfo', sortOrder: 7, visible: false }] }),
      invalid,
    );
    expect(input).toEqual({
      title: 'From metadata',
      language: 'zh',
      targetJobTitle: null,
      targetCompany: null,
      sections: [
        { sectionType: 'work_experience', title: 'custom', sortOrder: 0, visible: true, content: {} },
        { sectionType: 'personal_info', title: 'custom', sortOrder: 7, visible: false, content: {} },
      ],
    });
  });

  it.each([['[]'], ['{"title":"x"}'], ['{"sections":{}}'], ['{"sections":[null]}'], ['"text"']])('refuses %s with the format text', (text) => {
    expect(() => exportedResumeInput(text, invalid)).toThrow(new ResumeFormatError(invalid));
  });

  it('lets a JSON syntax error through with its own message', () => {
    expect(() => exportedResumeInput('{"sections": [', invalid)).toThrow(SyntaxError);
  });

  it.each([
    ['resume.JSON', 'json'], ['a.md', 'markdown'], ['a.markdown', 'markdown'], ['cv.docx', 'docx'], ['cv.PDF', 'pdf'],
    ['p.jpeg', 'image'], ['p.webp', 'image'], ['notes.txt', 'unsupported'],
  ])('names the kind of %s', (name, kind) => {
    expect(detectResumeFileKind(name)).toBe(kind);
  });
});

describe('a file the host refuses', () => {
  const refusal = (detail: string) => `invalid args \`input\` for command \`import_document\`: ${detail}`;
  let bridge: FakeBridge | undefined;
  afterEach(() => bridge?.remove());

  it.each([
    ['invalid type: floating point `1.5`, expected i32', 'wholeNumber', ''],
    ['invalid type: string "a", expected u64 at line 1 column 9', 'wholeNumber', ''],
    ['invalid type: map, expected f64', 'number', ''],
    ['invalid type: integer `3`, expected a string', 'text', ''],
    ['invalid type: string "no", expected a boolean', 'boolean', ''],
    ['missing field `sections`', 'missingField', 'sections'],
    ['invalid length 2, expected struct ImportSectionInput with 5 elements', 'other', ''],
  ])('words %s as a fault of the file', (detail, reason, field) => {
    expect(rejectedFileError(refusal(detail))).toMatchObject({ reason, field, hostText: refusal(detail) });
  });

  it('leaves failures that are not about the file as the host gave them', () => {
    expect(rejectedFileError('database is locked')).toBeNull();
  });

  it('fails the import of an exported resume with a fractional section order as a refused file', async () => {
    const hostText = refusal('invalid type: floating point `1.5`, expected i32');
    bridge = installFakeBridge({
      import_document: () => {
        throw hostText;
      },
    });
    const file = new Blob([JSON.stringify({ title: 'R', sections: [{ sectionType: 'summary', title: 'S', sortOrder: 1.5, content: {} }] })]);
    const failure = await importExportedResumeJson(file, invalid).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ImportFileRejectedError);
    expect(failure).toMatchObject({ reason: 'wholeNumber', hostText });
  });
});
