// Applying accepted analysis suggestions: each lands in its section by a first-occurrence
// replacement, the changed sections are kept as written while the rest of the resume is fitted
// to one page, and the editor commits the result as one revertible tailoring change. When the
// fitting would remove or shorten anything, the user first sees what goes and picks the fitted
// resume or the suggestions applied without fitting.
import type { Resume, ResumeSection } from '../../records/document';
import type { JobKeywordSource } from '../../print/budget/relevance';
import { errorText } from '../../lib/errorText';
import type { AnalysisSuggestion } from './jdAnalysis';
import { fittingLosses, type FittingLoss } from './fittingLosses';
import { findSuggestionTarget, replaceInSection } from './sectionEdits';

export interface SuggestionPlan {
  sections: ResumeSection[];
  changedSectionIds: string[];
  applied: number[];
  failed: number[];
}

// Suggestions apply one after another, so that two aimed at one section both land in it.
export function planSuggestions(sections: readonly ResumeSection[], suggestions: readonly AnalysisSuggestion[], indices: readonly number[]): SuggestionPlan {
  let working = [...sections];
  const changed = new Set<string>();
  const applied: number[] = [];
  const failed: number[] = [];
  for (const index of indices) {
    const suggestion = suggestions[index];
    const target = suggestion && findSuggestionTarget(working, suggestion);
    const updated = target ? replaceInSection(target, suggestion.current, suggestion.suggested) : null;
    if (!target || !updated) {
      failed.push(index);
      continue;
    }
    working = working.map((section) => (section.id === target.id ? updated : section));
    changed.add(target.id);
    applied.push(index);
  }
  return { sections: working, changedSectionIds: [...changed], applied, failed };
}

export type FitTailored = (resume: Resume, options: { job: JobKeywordSource | null; lockedSectionIds: readonly string[] }) => Promise<Resume>;
export type CommitTailored = (base: Resume, proposed: Resume) => boolean;
export type FittingChoice = 'fitted' | 'unfitted';
export type ChooseFitting = (losses: FittingLoss[]) => Promise<FittingChoice>;

export interface ApplyOutcome {
  applied: number[];
  failed: number[];
  error: string | null;
}

export async function applyAnalysisSuggestions({
  base,
  suggestions,
  indices,
  keywordMatches,
  fit,
  choose,
  commit,
  changedText,
}: {
  base: Resume;
  suggestions: readonly AnalysisSuggestion[];
  indices: readonly number[];
  keywordMatches: readonly string[];
  fit: FitTailored;
  choose: ChooseFitting;
  commit: CommitTailored;
  changedText: string;
}): Promise<ApplyOutcome> {
  const plan = planSuggestions(base.sections, suggestions, indices);
  if (plan.applied.length === 0) return { applied: [], failed: plan.failed, error: null };
  try {
    const job = { title: base.targetJobTitle, keywords: [...keywordMatches] };
    const unfitted = { ...base, sections: plan.sections };
    const fitted = await fit(unfitted, { job, lockedSectionIds: plan.changedSectionIds });
    const losses = fittingLosses(unfitted, fitted);
    const chosen = losses.length === 0 || (await choose(losses)) === 'fitted' ? fitted : unfitted;
    if (!commit(base, chosen)) return { applied: [], failed: plan.failed, error: changedText };
  } catch (error) {
    return { applied: [], failed: plan.failed, error: errorText(error) || changedText };
  }
  return { applied: plan.applied, failed: plan.failed, error: null };
}
