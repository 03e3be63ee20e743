// The fingerprint of exactly what an analysis was made from: a stored match or tailoring is
// shown again only while the resume's sections, the parse (and the evidence) are unchanged.
import type { EvidenceItem } from './resumeEvidence';
import type { ParsedJobPosting } from './records';
import type { EngineResume } from './resume';
import { isRecord } from './text';

// Compact JSON with the keys of every object in ascending code-unit order; absent values are
// left out, as JSON.stringify leaves them out.
export function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map((item) => (item === undefined ? 'null' : canonicalJson(item))).join(',')}]`;
  if (isRecord(value)) {
    const keys = Object.keys(value)
      .filter((key) => value[key] !== undefined)
      .sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    return `{${keys.map((key) => `${JSON.stringify(key)}:${canonicalJson(value[key])}`).join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

export async function computeAnalysisSnapshot(resume: EngineResume, job: ParsedJobPosting, evidence?: EvidenceItem[]): Promise<string> {
  const subject = {
    resumeId: resume.id,
    sections: resume.sections.map((section) => ({
      id: section.id,
      type: section.type,
      title: section.title,
      visible: section.visible,
      sortOrder: section.sortOrder,
      content: section.content,
    })),
    job,
    evidence,
  };
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(canonicalJson(subject)));
  return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

export const resumeSwitchedMessage = '简历已切换，请重新选择后运行分析。';

export function assertSameResume(resumeId: string, resume: EngineResume | null | undefined): asserts resume is EngineResume {
  if (!resume || resume.id !== resumeId) throw new Error(resumeSwitchedMessage);
}
