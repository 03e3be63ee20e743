// Applying a job tailoring proposal: the proposed contents are fitted to one page with every
// untouched section kept as it is, whatever the fitting altered is shown for a second yes, and
// the commit only goes ahead while the posting still reads as it did when the proposal was made.
import { extractFacts } from '../../jobs/facts';
import { readStoredParsedPosting, type JobContext } from '../../jobs/postingParse';
import type { EvidenceItem } from '../../jobs/resumeEvidence';
import type { TailorPoint } from '../../jobs/tailoring';
import type { TailoringChange } from '../../jobs/tailoringWriteBack';
import type { Resume } from '../../records/document';
import { sameJson } from '../../print/budget/relevance';
import type { CommitTailored, FitTailored } from './applySuggestions';

export interface TailoringProposal {
  updates: Record<string, Record<string, unknown>>;
  changes: TailoringChange[];
}

// A point as the dialog shows it: the job requirement, where the quoted evidence comes from, and
// the dates and quantities the quote states.
export interface TailoringPointView {
  requirement: string;
  source: 'profile' | 'resume';
  sectionTitle: string;
  entryTitle: string;
  quote: string;
  figures: string[];
}

export function pointView(point: TailorPoint, evidence: readonly EvidenceItem[]): TailoringPointView {
  const item = evidence.find((entry) => entry.id === point.evidenceId);
  return {
    requirement: point.requirement,
    source: item?.source === 'profile' ? 'profile' : 'resume',
    sectionTitle: item?.sectionTitle ?? '',
    entryTitle: item?.entryLabel ?? '',
    quote: point.quote,
    figures: extractFacts(point.quote, { period: true }).map((fact) => fact.label),
  };
}

export interface FittingAlteration {
  sectionId: string;
  title: string;
  before: Record<string, unknown>;
  after: Record<string, unknown>;
}

export function proposedResume(base: Resume, updates: TailoringProposal['updates']): Resume {
  return { ...base, sections: base.sections.map((section) => (updates[section.id] ? { ...section, content: updates[section.id] } : section)) };
}

export function unchangedSectionIds(base: Resume, updates: TailoringProposal['updates']): string[] {
  return base.sections.filter((section) => !updates[section.id]).map((section) => section.id);
}

export function fittingAlterations(proposed: Resume, fitted: Resume): FittingAlteration[] {
  return proposed.sections.flatMap((section, position) => {
    const after = fitted.sections[position]?.content ?? section.content;
    return sameJson(section.content, after) ? [] : [{ sectionId: section.id, title: section.title, before: section.content, after }];
  });
}

// The parts of a posting a proposal was made from; any change to them makes it stale.
function postingReading(posting: unknown) {
  const record = typeof posting === 'object' && posting !== null ? (posting as Record<string, unknown>) : {};
  const parsed = readStoredParsedPosting(record.parsed);
  return {
    title: parsed?.title ?? null,
    rawText: typeof record.rawText === 'string' ? record.rawText : null,
    responsibilities: parsed?.responsibilities ?? null,
    mustHave: parsed?.mustHave ?? null,
    keywords: parsed?.keywords ?? null,
  };
}

export function samePostingReading(shown: unknown, current: unknown): boolean {
  return current !== null && sameJson(postingReading(shown), postingReading(current));
}

export function changesClipboardText(changes: readonly TailoringChange[]): string {
  return changes.map((change) => change.bullets.join('\n')).join('\n\n');
}

export type TailoringFit = { kind: 'ready'; fitted: Resume } | { kind: 'confirm'; fitted: Resume; alterations: FittingAlteration[] };

export async function fitTailoringProposal(base: Resume, proposal: TailoringProposal, job: JobContext, fit: FitTailored): Promise<TailoringFit> {
  const proposed = proposedResume(base, proposal.updates);
  const fitted = await fit(proposed, { job, lockedSectionIds: unchangedSectionIds(base, proposal.updates) });
  const alterations = fittingAlterations(proposed, fitted);
  return alterations.length > 0 ? { kind: 'confirm', fitted, alterations } : { kind: 'ready', fitted };
}

// Null when committed; otherwise the reason nothing was written.
export async function commitTailoring({
  base,
  fitted,
  shownPosting,
  rereadPosting,
  stillSameChanges,
  commit,
  staleText,
}: {
  base: Resume;
  fitted: Resume;
  shownPosting: unknown;
  rereadPosting: () => Promise<unknown>;
  stillSameChanges: () => Promise<boolean>;
  commit: CommitTailored;
  staleText: string;
}): Promise<string | null> {
  if (!samePostingReading(shownPosting, await rereadPosting())) return staleText;
  if (!(await stillSameChanges())) return staleText;
  return commit(base, fitted) ? null : staleText;
}
