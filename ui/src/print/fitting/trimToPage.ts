// The content trimming that brings a measured page onto one A4 page. Each section has its own
// budget tier, raised only while the column holding it overflows, so a column with room keeps
// its content. When a step makes the page fit, what that step took out is put back, entry by
// entry in relevance order, while the page still measures as fitting.

import { applyPageBudget, type FitOptions, type FitSection } from '../budget/applyPageBudget';
import { restorations, withRestorations, type Restoration } from '../budget/fillBack';
import { pageBudgetTiers } from '../budget/pageBudgetTiers';
import { sameJson } from '../budget/relevance';

export interface ContentVerdict {
  // Pixels left above the page's limit; negative when the content runs over.
  room: number;
  // Positions of the sections in the columns that run over (the fullest column when none
  // does); null when the page is one column, which all sections share.
  crowded: ReadonlySet<number> | null;
  // Set when the room is only the most the gauge could give the variant (asked whether it
  // refills), not the verdict it would settle on.
  bound?: boolean;
}

// Measures one content variant; null when it cannot be measured. Asked only whether a variant
// refills, a gauge may answer with a bound: the most room it could give it.
export type ContentGauge<V extends ContentVerdict> = (sections: FitSection[], refill?: boolean) => Promise<V | null>;

export interface TrimCriteria {
  // Whether a variant measured as this is worth taking (printing, or showing).
  fits(room: number): boolean;
  // Whether a variant with one more entry put back still fits.
  refills(room: number): boolean;
}

export interface TrimmedVariant<V extends ContentVerdict> {
  sections: FitSection[];
  verdict: V;
}

function raiseTiers(levels: number[], targets: ReadonlySet<number> | null, budgets: readonly FitSection[][]): boolean {
  let raised = false;
  levels.forEach((level, position) => {
    if (targets && !targets.has(position)) return;
    const current = budgets[level]![position];
    for (let next = level + 1; next < budgets.length; next += 1) {
      if (!sameJson(budgets[next]![position], current)) {
        levels[position] = next;
        raised = true;
        return;
      }
    }
  });
  return raised;
}

// Puts back the entries in relevance order, each while the page still fits with it, and skips
// the ones that do not: as one at a time would, on a page that grows with what is put back.
// Runs of entries are measured together, so a fill-back costs a few measurements, not one an
// entry: from the next entry on, 1, 2, 4… entries until a run does not fit, then bisected to
// the longest run that does; the entry after it does not fit and is skipped. A variant kept on
// a bound is measured once more, for the verdict the gauge settles on.
async function fillBack<V extends ContentVerdict>(
  looser: FitSection[],
  tighter: TrimmedVariant<V>,
  keywords: readonly string[],
  gauge: ContentGauge<V>,
  criteria: TrimCriteria,
): Promise<TrimmedVariant<V>> {
  const candidates = restorations(looser, tighter.sections, keywords);
  let filled = tighter;
  const chosen: Restoration[] = [];
  let next = 0;
  const withRun = async (length: number): Promise<TrimmedVariant<V> | null> => {
    const sections = withRestorations(looser, tighter.sections, [...chosen, ...candidates.slice(next, next + length)]);
    const verdict = await gauge(sections, true);
    return verdict && criteria.refills(verdict.room) ? { sections, verdict } : null;
  };
  while (next < candidates.length) {
    const left = candidates.length - next;
    let fitting = 0;
    let fittingVariant: TrimmedVariant<V> | null = null;
    let failing = left + 1;
    for (let length = 1; fitting < left && failing > left; length = Math.min(length * 2, left)) {
      const variant = await withRun(length);
      if (variant) [fitting, fittingVariant] = [length, variant];
      else failing = length;
    }
    while (failing - fitting > 1) {
      const length = Math.floor((fitting + failing) / 2);
      const variant = await withRun(length);
      if (variant) [fitting, fittingVariant] = [length, variant];
      else failing = length;
    }
    if (fittingVariant) {
      chosen.push(...candidates.slice(next, next + fitting));
      filled = fittingVariant;
    }
    next += fitting + 1;
  }
  if (!filled.verdict.bound) return filled;
  const verdict = await gauge(filled.sections);
  return verdict && criteria.refills(verdict.room) ? { sections: filled.sections, verdict } : tighter;
}

// Yields the variants to try in order: at each fitting step the filled-back one, then the step
// as it is. Asking for the next goes on trimming the fullest column. Ends when nothing is left
// to trim or a variant cannot be measured.
export async function* trimToPage<V extends ContentVerdict>(
  sections: FitSection[],
  options: FitOptions,
  untrimmed: V,
  gauge: ContentGauge<V>,
  criteria: TrimCriteria,
): AsyncGenerator<TrimmedVariant<V>> {
  const budgets = [sections, ...pageBudgetTiers.map((tier) => applyPageBudget(sections, tier, options))];
  const levels = sections.map(() => 0);
  const compose = (at: readonly number[]) => sections.map((_section, position) => budgets[at[position]!]![position]!);
  let targets = untrimmed.crowded;
  for (;;) {
    const before = [...levels];
    if (!raiseTiers(levels, targets, budgets)) return;
    const trimmed = compose(levels);
    const verdict = await gauge(trimmed);
    if (!verdict) return;
    targets = verdict.crowded;
    if (!criteria.fits(verdict.room)) continue;
    const step = { sections: trimmed, verdict };
    const filled = await fillBack(compose(before), step, options.keywords ?? [], gauge, criteria);
    if (filled !== step) yield filled;
    yield step;
  }
}
