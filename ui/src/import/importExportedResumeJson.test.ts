import { describe, expect, it } from 'vitest';
import { textFormatBytes } from '../export/exportFiles';
import { toExportResume } from '../print/fitting/fitInput';
import { sampleResume } from '../testing/sampleResume';
import { detectResumeFileKind, exportedResumeInput, ResumeFormatError } from './importExportedResumeJson';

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
