import { describe, expect, it } from 'vitest';
import { DesktopUnavailableError } from '../../../desktop/bridge';
import { ResumeImportError } from '../../../import/importErrors';
import { canImportFile, describeImportError } from './fileImport';
import { resumeFileProblem } from './ResumeFileDropZone';

const sized = (name: string, size: number) => ({ name, size }) as File;

describe('the file check of the import dialogs', () => {
  it.each([
    ['cv.pdf', 10_485_760, null],
    ['cv.pdf', 10_485_761, 'dashboardUploadFileTooLarge'],
    ['notes.txt', 10, 'dashboardUploadInvalidType'],
    ['cv.doc', 10, 'dashboardUploadInvalidType'],
  ])('%s of %i bytes gives %s', (name, size, problem) => {
    expect(resumeFileProblem(sized(name, size))).toBe(problem);
  });

  it('holds a picture back only once the settings say there is no vision model', () => {
    const picture = sized('p.webp', 1);
    expect([canImportFile(picture, '', false), canImportFile(picture, '', true), canImportFile(picture, 'vendrasi', false), canImportFile(sized('a.md', 1), '', false), canImportFile(null, 'x', false)]).toEqual([false, true, true, true, false]);
  });
});

describe('describeImportError', () => {
  const vision = { image: 'needs vision (image)', scannedPdf: 'needs vision (scan)' };
  it.each([
    [new ResumeImportError('vision_model_required_for_image'), vision, 'needs vision (image)'],
    [new ResumeImportError('vision_model_required_for_scanned_pdf'), vision, 'needs vision (scan)'],
    [new ResumeImportError('vision_model_required_for_image'), {}, 'fallback'],
    [new DesktopUnavailableError('import_document'), {}, '当前页面不在桌面运行环境中，无法创建本地简历，请在桌面应用窗口中操作。'],
    [new TypeError("Cannot read properties of undefined (reading '__QUORVANE__')"), {}, '当前页面不在桌面运行环境中，无法创建本地简历，请在桌面应用窗口中操作。'],
    ['failed to insert document: disk full', {}, 'failed to insert document: disk full'],
    [new Error(''), {}, 'fallback'],
    [{ code: 1 }, {}, 'fallback'],
  ])('words %o', (error, texts, shown) => {
    expect(describeImportError(error, 'fallback', texts)).toBe(shown);
  });
});
