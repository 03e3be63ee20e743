// Every form in which a name is written, in every text the user can write, through every export
// format: an anonymised export holds none of them.
import { describe, expect, it } from 'vitest';
import type { Resume } from '../records/document';
import { buildPrintDocument } from '../print/document/buildPrintDocument';
import { resumeWith } from '../testing/everyField';
import { anonymizeResume } from './anonymize';
import { sampleResume } from './fixtures/sampleResume';
import { textFormatBytes } from './exportFiles';
import { exportFormats, type ExportFormatValue } from './exportFormats';

// The name as the personal details hold it, and forms of it that other texts use.
const NAME_FORMS: { name: string; forms: string[] }[] = [
  { name: 'Lin Wei', forms: ['LinWei', 'linwei', 'LIN WEI', 'lin_wei', 'Lin-Wei', 'Wei', 'lin'] },
  { name: '林 伟', forms: ['林伟', '林 伟'] },
  { name: '林伟', forms: ['林 伟', '林伟'] },
  { name: 'Lin Wei 林伟', forms: ['林伟', 'LinWei'] },
  { name: 'José García', forms: ['Jose Garcia', 'JOSÉ GARCÍA', 'garcia', 'José'] },
  { name: "Seán O'Brien", forms: ['O’Brien', "O'Brien", 'OBrien', 'Sean', 'o‘brien'] },
  { name: 'Anne-Marie Dupont', forms: ['Anne', 'Marie', 'AnneMarie', 'anne-marie', 'DUPONT'] },
];

// Each form where the user may write it: alone, in a sentence, and glued into a file-like name
// the way imports title resumes.
function writtenForms(form: string): string {
  return `${form}_Resume · About ${form}. ${form.toLowerCase()}-cv`;
}

// The fields whose whole text is masked wherever it appears (the employer, the school, the
// WeChat id, the target company) hold words of their own: holding the same text as every other
// field, they would mask it whatever the name matcher finds.
function resumeNaming(name: string, form: string): Resume {
  const resume = resumeWith(writtenForms(form), writtenForms(form));
  for (const section of resume.sections) {
    const items = Array.isArray(section.content.items) ? (section.content.items as Record<string, unknown>[]) : [];
    if (section.type === 'personal_info') Object.assign(section.content, { fullName: name, wechat: 'wx-id' });
    if (section.type === 'work_experience') for (const item of items) item.company = 'Acme';
    if (section.type === 'education') for (const item of items) item.institution = 'Northwind';
  }
  return { ...resume, targetCompany: null };
}

function decodeEntities(text: string): string {
  return text
    .replace(/&#(\d+);/g, (_match, code: string) => String.fromCodePoint(Number(code)))
    .replace(/&#x([0-9a-f]+);/gi, (_match, code: string) => String.fromCodePoint(parseInt(code, 16)))
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
}

// What each format writes; a PDF is printed from the print document, whose title is the PDF's.
async function exported(format: ExportFormatValue, copy: Resume): Promise<string> {
  if (format === 'pdf') return buildPrintDocument(copy);
  return new TextDecoder().decode(new Uint8Array(await textFormatBytes(format, copy)));
}

function formPattern(form: string): RegExp {
  const escaped = form.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return new RegExp(`(?<![\\p{L}\\p{N}])${escaped}(?![\\p{L}\\p{N}])`, 'iu');
}

describe('anonymised exports', () => {
  for (const { name, forms } of NAME_FORMS) {
    it.each(forms)(`hold no form of ${name} in any format: %s`, async (form) => {
      const copy = anonymizeResume(resumeNaming(name, form));
      for (const format of exportFormats) {
        const text = decodeEntities(await exported(format.value, copy));
        expect(text, format.value).not.toMatch(formPattern(form));
      }
    });
  }

  it('keep words that only begin or end like a part of the name', async () => {
    const resume = sampleResume();
    resume.sections[0]!.content.fullName = 'Lin Wei';
    resume.sections[1]!.content = { text: 'Linux and Weibo in Berlin, LinkedIn' };
    expect(await exported('markdown', anonymizeResume(resume))).toContain('Linux and Weibo in Berlin, LinkedIn');
  });
});
