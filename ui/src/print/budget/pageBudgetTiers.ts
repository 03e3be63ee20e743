// The seven content budgets tried, in order, when spacing alone cannot bring a resume onto one
// page; each is tighter than the one before.

export interface PageBudgetTier {
  workItems: number;
  workHighlights: number;
  projectItems: number;
  projectHighlights: number;
  skillCategories: number;
  skillItems: number;
  // Entries that keep highlights lose their descriptions.
  compact: boolean;
  // Entries kept in education, certifications, languages and custom sections; absent: untrimmed.
  supplementaryItems?: number;
  // Character budget of the summary; absent: untrimmed.
  summaryLength?: number;
}

export const pageBudgetTiers: readonly PageBudgetTier[] = [
  { workItems: 9, workHighlights: 4, projectItems: 6, projectHighlights: 3, skillCategories: 6, skillItems: 10, compact: false },
  { workItems: 7, workHighlights: 3, projectItems: 5, projectHighlights: 3, skillCategories: 5, skillItems: 8, compact: false },
  { workItems: 5, workHighlights: 3, projectItems: 4, projectHighlights: 2, skillCategories: 4, skillItems: 7, compact: false },
  { workItems: 4, workHighlights: 2, projectItems: 3, projectHighlights: 2, skillCategories: 3, skillItems: 6, compact: false },
  { workItems: 3, workHighlights: 2, projectItems: 2, projectHighlights: 2, skillCategories: 3, skillItems: 5, compact: false },
  {
    workItems: 2,
    workHighlights: 2,
    projectItems: 1,
    projectHighlights: 2,
    skillCategories: 2,
    skillItems: 4,
    compact: true,
    supplementaryItems: 2,
    summaryLength: 440,
  },
  {
    workItems: 1,
    workHighlights: 1,
    projectItems: 1,
    projectHighlights: 1,
    skillCategories: 1,
    skillItems: 4,
    compact: true,
    supplementaryItems: 1,
    summaryLength: 260,
  },
];
