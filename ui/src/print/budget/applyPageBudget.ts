// Shortens the printed copy of a resume to one budget tier: fewer entries, highlights, skills
// and summary sentences. Entries holding a required fact always stay, the rest are chosen by
// relevance to the job's keywords; locked and invisible sections are returned untouched.

import type { PageBudgetTier } from './pageBudgetTiers';
import { containsRequiredText, normalizeFactText, sortByRelevance } from './relevance';
import { keepRequiredSentences, shortenSummary } from './sentences';

// A section in the fitting's working form, matched with the resume's sections by position.
export interface FitSection {
  sectionType: string;
  title: string;
  sortOrder?: number;
  visible?: boolean;
  content: Record<string, unknown>;
}

export interface FitOptions {
  keywords?: readonly string[];
  lockedIndices?: ReadonlySet<number> | readonly number[];
  requiredText?: readonly string[];
}

type Entry = Record<string, unknown>;

function isRecord(value: unknown): value is Entry {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function withoutExactDuplicates(list: readonly unknown[]): unknown[] {
  const seen = new Set<string>();
  return list.filter((entry) => {
    const key = typeof entry === 'string' ? `s:${entry}` : `j:${JSON.stringify(entry)}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

export function selectWithinBudget<T>(list: readonly T[], limit: number, keywords: readonly string[], required: readonly string[]): T[] {
  const ordered = sortByRelevance(list, keywords);
  const marked = ordered.map((entry) => containsRequiredText(entry, required));
  let budget = limit - marked.filter(Boolean).length;
  return ordered.filter((_entry, position) => {
    if (marked[position]) return true;
    if (budget <= 0) return false;
    budget -= 1;
    return true;
  });
}

export function trimHighlights(
  item: unknown,
  limit: number,
  tier: PageBudgetTier,
  keywords: readonly string[],
  required: readonly string[],
): unknown {
  if (!isRecord(item) || !Array.isArray(item.highlights)) return item;
  const highlights = selectWithinBudget(withoutExactDuplicates(item.highlights), limit, keywords, required);
  const trimmed: Entry = { ...item, highlights };
  if (tier.compact && highlights.length > 0 && typeof item.description === 'string') {
    trimmed.description = containsRequiredText(item.description, required)
      ? keepRequiredSentences(item.description, required)
      : '';
  }
  return trimmed;
}

interface BudgetContext {
  tier: PageBudgetTier;
  keywords: readonly string[];
  required: readonly string[];
}

function trimEntries(items: readonly unknown[], limit: number, highlightLimit: number | null, context: BudgetContext): unknown[] {
  const kept = selectWithinBudget(items, limit, context.keywords, context.required);
  if (highlightLimit === null) return kept;
  return kept.map((item) => trimHighlights(item, highlightLimit, context.tier, context.keywords, context.required));
}

function trimSkillCategories(categories: readonly unknown[], context: BudgetContext): Entry[] {
  const { tier, keywords, required } = context;
  return selectWithinBudget(categories.filter(isRecord), tier.skillCategories, keywords, required).map((category) =>
    Array.isArray(category.skills)
      ? { ...category, skills: selectWithinBudget(withoutExactDuplicates(category.skills), tier.skillItems, keywords, required) }
      : category,
  );
}

function trimContent(sectionType: string, content: Entry, context: BudgetContext): Entry {
  const { tier } = context;
  const items = Array.isArray(content.items) ? content.items : null;
  switch (sectionType) {
    case 'summary':
      return typeof content.text === 'string' && tier.summaryLength !== undefined
        ? { ...content, text: shortenSummary(content.text, tier.summaryLength, context.keywords, context.required) }
        : content;
    case 'work_experience':
      return items ? { ...content, items: trimEntries(items, tier.workItems, tier.workHighlights, context) } : content;
    case 'education':
      return items
        ? { ...content, items: trimEntries(items, tier.supplementaryItems ?? items.length, tier.workHighlights + 1, context) }
        : content;
    case 'projects':
      return items ? { ...content, items: trimEntries(items, tier.projectItems, tier.projectHighlights, context) } : content;
    case 'skills':
      return Array.isArray(content.categories) ? { ...content, categories: trimSkillCategories(content.categories, context) } : content;
    case 'certifications':
    case 'languages':
    case 'custom':
      return items && tier.supplementaryItems !== undefined
        ? { ...content, items: trimEntries(items, tier.supplementaryItems, null, context) }
        : content;
    default:
      return content;
  }
}

export function applyPageBudget(sections: readonly FitSection[], tier: PageBudgetTier, options: FitOptions = {}): FitSection[] {
  const required = (options.requiredText ?? []).map(normalizeFactText).filter((fact) => fact !== '');
  const context: BudgetContext = { tier, keywords: options.keywords ?? [], required };
  const locked = new Set(options.lockedIndices ?? []);
  return sections.map((section, position) => {
    if (locked.has(position) || section.visible === false || !isRecord(section.content)) return section;
    const content = trimContent(section.sectionType, section.content, context);
    return content === section.content ? section : { ...section, content };
  });
}
