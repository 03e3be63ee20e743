// The resume as the jobs engine reads it: the interface's Resume fits, and so do the plain
// section lists a caller builds for a proposal.

export interface EngineSection {
  id: string;
  type: string;
  title: string;
  visible?: boolean;
  sortOrder?: number;
  content: Record<string, unknown>;
}

export interface EngineResume {
  id: string;
  sections: EngineSection[];
}

export function isLearningPlanSection(section: { title?: unknown }): boolean {
  const title = typeof section.title === 'string' ? section.title : '';
  return title.includes('学习') || title.includes('待学') || title.includes('待补');
}

export function isVisible(section: EngineSection): boolean {
  return section.visible !== false;
}

// Visible sections by their order; sections of equal order keep their list order.
export function visibleSectionsInOrder(sections: EngineSection[]): EngineSection[] {
  return sections
    .map((section, position) => ({ section, position }))
    .filter(({ section }) => isVisible(section))
    .sort((a, b) => (a.section.sortOrder ?? 0) - (b.section.sortOrder ?? 0) || a.position - b.position)
    .map(({ section }) => section);
}
