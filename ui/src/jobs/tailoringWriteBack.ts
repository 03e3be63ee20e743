// Turns a validated tailoring into proposed section contents for review. The tailoring is
// validated again against the resume as it is now, so a proposal whose evidence was edited away
// since is dropped; new bullets come first and old ones follow unless they say the same thing.
import type { ParsedJobPosting } from './records';
import { isVisible, type EngineSection } from './resume';
import { collectResumeEvidence, type EvidenceItem } from './resumeEvidence';
import { normalizeSentence, validateTailoring, type TailoredResume, type TailorPoint } from './tailoring';
import { isRecord, stringList } from './text';

export interface TailoringChange {
  sectionId: string;
  itemId: string;
  sectionTitle: string;
  itemTitle?: string;
  bullets: string[];
  before: string[];
  points: TailorPoint[];
}

export function mergeBullets(fresh: string[], existing: string[]): string[] {
  const freshKeys = new Set(fresh.map(normalizeSentence));
  return [...fresh, ...existing.filter((bullet) => !freshKeys.has(normalizeSentence(bullet)))];
}

// Older entries hold their bullets as one string: that is one bullet, kept in the proposal and
// shown as what was there before.
function storedBullets(value: unknown): string[] {
  if (typeof value === 'string') return value.trim() === '' ? [] : [value];
  return stringList(value);
}

function sameList(a: string[], b: string[]): boolean {
  return a.length === b.length && a.every((item, index) => item === b[index]);
}

export function applyTailoringToSections(
  sections: EngineSection[],
  tailored: TailoredResume,
  context?: { evidence: EvidenceItem[]; job: ParsedJobPosting },
): { updates: Record<string, Record<string, unknown>>; changes: TailoringChange[] } {
  const updates: Record<string, Record<string, unknown>> = {};
  const changes: TailoringChange[] = [];
  if (!context) return { updates, changes };
  const visible = sections.filter(isVisible);
  const current = new Map(collectResumeEvidence({ id: '', sections: visible }).map((item) => [item.id, item]));
  const evidence = context.evidence.flatMap((item) => {
    if (item.source === 'profile') return [item];
    const now = current.get(item.id);
    return now ? [now] : [];
  });
  const checked = validateTailoring(
    { summary: tailored.summary, summaryPoints: tailored.summaryPoints, sections: tailored.sections.map((section) => ({ ...section, items: section.items.map((item) => ({ id: item.id, points: item.points })) })), learningPlan: tailored.learningPlan },
    { validEvidenceIds: new Set(evidence.map((item) => item.id)), evidence, job: context.job },
  );
  const contentOf = (section: EngineSection) => updates[section.id] ?? section.content;

  const summarySection = visible.find((section) => section.type === 'summary');
  if (summarySection && checked.summary !== '') {
    const before = typeof contentOf(summarySection).text === 'string' ? (contentOf(summarySection).text as string) : '';
    if (checked.summary !== before) {
      updates[summarySection.id] = { ...contentOf(summarySection), text: checked.summary };
      changes.push({
        sectionId: summarySection.id,
        itemId: summarySection.id,
        sectionTitle: summarySection.title || 'summary',
        bullets: [checked.summary],
        before: before === '' ? [] : [before],
        points: checked.summaryPoints,
      });
    }
  }

  for (const tailoredSection of checked.sections) {
    for (const item of tailoredSection.items) {
      for (const section of visible.filter((candidate) => candidate.type === tailoredSection.type)) {
        const content = contentOf(section);
        const listKey = section.type === 'skills' ? 'categories' : 'items';
        const list = Array.isArray(content[listKey]) ? (content[listKey] as unknown[]) : [];
        const index = list.findIndex((entry) => isRecord(entry) && entry.id === item.id);
        if (index < 0) continue;
        const entry = list[index] as Record<string, unknown>;
        const field = section.type === 'skills' ? 'skills' : 'highlights';
        const before = storedBullets(entry[field]);
        const bullets = mergeBullets(item.bullets, before);
        if (!sameList(bullets, before)) {
          const nextList = [...list];
          nextList[index] = { ...entry, [field]: bullets };
          updates[section.id] = { ...content, [listKey]: nextList };
          const itemTitle = section.type === 'skills' ? entry.name : [entry.position, entry.name, entry.title].find((value) => typeof value === 'string' && value !== '');
          changes.push({
            sectionId: section.id,
            itemId: item.id,
            sectionTitle: section.title || (section.type === 'skills' ? 'skills' : section.type),
            ...(typeof itemTitle === 'string' ? { itemTitle } : {}),
            bullets,
            before,
            points: item.points,
          });
        }
        break;
      }
    }
  }
  return { updates, changes };
}
