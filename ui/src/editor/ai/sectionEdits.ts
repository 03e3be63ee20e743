// Where a model's before/after proposal lands in a resume: the section it names, and the one
// string in that section's content that changes.
import type { ResumeSection } from '../../records/document';

export function normalizeSectionName(name: string): string {
  return name.trim().toLowerCase().replace(/[_-]+/g, ' ');
}

// A section answers to its id, title and type, each also spelt with "_" as a blank and as "-".
function sectionNames(section: ResumeSection): string[] {
  return [section.id, section.title, section.type].flatMap((value) => {
    const name = value.trim().toLowerCase();
    return [name, name.replace(/_/g, ' '), name.replace(/_/g, '-')];
  });
}

export function sectionByName(sections: readonly ResumeSection[], name: string): ResumeSection | undefined {
  const normalized = normalizeSectionName(name);
  if (normalized === '') return undefined;
  return sections.find((section) => sectionNames(section).some((candidate) => candidate === normalized || normalizeSectionName(candidate) === normalized));
}

const WHOLE_RESUME_NAMES = new Set(['resume', 'full resume', 'entire resume', 'whole resume', 'complete resume', 'overall']);

// What the dialog shows as a suggestion's section: the matching section's title, the generic
// label for the whole resume, or the model's own name.
export function suggestionSectionLabel(sections: readonly ResumeSection[], name: string, wholeResumeLabel: string): string {
  const section = sectionByName(sections, name);
  if (section) return section.title;
  if (WHOLE_RESUME_NAMES.has(normalizeSectionName(name))) return wholeResumeLabel;
  return name;
}

function containsText(value: unknown, text: string): boolean {
  if (typeof value === 'string') return value.includes(text);
  if (Array.isArray(value)) return value.some((entry) => containsText(entry, text));
  if (typeof value === 'object' && value !== null) return Object.values(value).some((entry) => containsText(entry, text));
  return false;
}

export function findSuggestionTarget(sections: readonly ResumeSection[], target: { sectionId?: string; section: string; current: string }): ResumeSection | undefined {
  if (target.sectionId) {
    const byId = sections.find((section) => section.id === target.sectionId);
    if (byId) return byId;
  }
  return sectionByName(sections, target.section) ?? sections.find((section) => containsText(section.content, target.current));
}

// Depth first, object entries in stored order and list elements in order: the first string
// holding `current` has its first occurrence replaced. Null when no string holds it.
export function replaceFirstOccurrence(value: unknown, current: string, suggested: string): { value: unknown } | null {
  if (current === '') return null;
  if (typeof value === 'string') {
    const at = value.indexOf(current);
    return at < 0 ? null : { value: value.slice(0, at) + suggested + value.slice(at + current.length) };
  }
  if (Array.isArray(value)) {
    for (let index = 0; index < value.length; index += 1) {
      const replaced = replaceFirstOccurrence(value[index], current, suggested);
      if (replaced) return { value: value.map((entry, position) => (position === index ? replaced.value : entry)) };
    }
    return null;
  }
  if (typeof value === 'object' && value !== null) {
    for (const [key, entry] of Object.entries(value)) {
      const replaced = replaceFirstOccurrence(entry, current, suggested);
      if (replaced) return { value: { ...value, [key]: replaced.value } };
    }
  }
  return null;
}

export function replaceInSection(section: ResumeSection, current: string, suggested: string): ResumeSection | null {
  const replaced = replaceFirstOccurrence(section.content, current, suggested);
  if (!replaced || typeof replaced.value !== 'object' || replaced.value === null || Array.isArray(replaced.value)) return null;
  return { ...section, content: replaced.value as Record<string, unknown> };
}
