// The content key of a preview: canonical JSON of everything that changes the printed page,
// hashed to 16 hexadecimal digits. Equal keys mean the same PDF.
import type { Resume, ResumeSection } from '../../records/document';

// Object keys sorted at every depth, arrays in order, absent values left out.
export function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map((item) => (item === undefined ? 'null' : canonicalJson(item))).join(',')}]`;
  if (typeof value === 'object' && value !== null) {
    const entries = Object.keys(value)
      .sort()
      .filter((key) => (value as Record<string, unknown>)[key] !== undefined)
      .map((key) => `${JSON.stringify(key)}:${canonicalJson((value as Record<string, unknown>)[key])}`);
    return `{${entries.join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

const FNV_OFFSET = 2166136261;
const FNV_PRIME = 16777619;

// Two FNV-1a accumulators over the UTF-16 code units: one takes the low bytes, one the high.
export function pairedFnvHash(text: string): string {
  let low = FNV_OFFSET;
  let high = FNV_OFFSET;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    low = Math.imul(low ^ (unit & 0xff), FNV_PRIME) >>> 0;
    high = Math.imul(high ^ (unit >>> 8), FNV_PRIME) >>> 0;
  }
  return high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
}

export type PreviewMode = 'pdf' | string;

export function previewKey(resume: Resume, sections: ResumeSection[], mode: PreviewMode): string {
  return pairedFnvHash(
    canonicalJson({
      mode,
      resumeId: resume.id,
      template: resume.template,
      title: resume.title,
      language: resume.language,
      targetJobTitle: resume.targetJobTitle,
      targetCompany: resume.targetCompany,
      themeConfig: resume.themeConfig,
      sections: sections.map((section) => ({
        id: section.id,
        resumeId: section.resumeId,
        type: section.type,
        title: section.title,
        sortOrder: section.sortOrder,
        visible: section.visible,
        content: section.content,
      })),
    }),
  );
}
