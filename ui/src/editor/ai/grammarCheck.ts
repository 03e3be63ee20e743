// The grammar check: the prompt that asks for wording issues in the resume's sections, the
// reading of its answer, and the record stored for a run.
import type { ResumeSection } from '../../records/document';
import { readModelAnswer, type AnswerExpectation, type AnswerReading } from '../../ai/modelAnswer';
import { trimmedText } from './markedAnswer';

export const GRAMMAR_START_MARKER = '<<<GRAMMAR_JSON_START>>>';
export const GRAMMAR_END_MARKER = '<<<GRAMMAR_JSON_END>>>';

export const GRAMMAR_ISSUE_TYPES = ['grammar', 'spelling', 'weak-verb', 'vague'] as const;
export type GrammarIssueType = (typeof GRAMMAR_ISSUE_TYPES)[number];

export interface GrammarIssue {
  sectionId: string;
  sectionTitle: string;
  type: GrammarIssueType;
  original: string;
  suggestion: string;
}

export type GrammarScope = 'all' | 'current';

// The selected section alone for the `current` scope; every section when none is selected.
export function sectionsInScope(sections: readonly ResumeSection[], scope: GrammarScope, selectedSectionId: string | null): ResumeSection[] {
  if (scope === 'current') {
    const selected = sections.find((section) => section.id === selectedSectionId);
    if (selected) return [selected];
  }
  return [...sections];
}

export function grammarContext(sections: readonly ResumeSection[]) {
  return sections.map((section) => ({ sectionId: section.id, sectionTitle: section.title, sectionType: section.type, content: section.content }));
}

const ISSUE_SHAPE = [
  '{',
  '  "sectionId": string,',
  '  "sectionTitle": string,',
  '  "type": "grammar" | "spelling" | "weak-verb" | "vague",',
  '  "original": string,',
  '  "suggestion": string',
  '}',
];

export function buildGrammarPrompt({ contextText, withSkill }: { contextText: string; withSkill: boolean }): string {
  if (withSkill) return `Resume sections to review:\n${contextText}`;
  return [
    'Review this resume content for grammar and style issues.',
    '',
    'Return two parts:',
    '1. A concise human-readable summary.',
    '2. A JSON array wrapped exactly between these markers:',
    GRAMMAR_START_MARKER,
    '...json...',
    GRAMMAR_END_MARKER,
    '',
    'Each JSON item must follow:',
    ...ISSUE_SHAPE,
    '',
    'Rules:',
    '- only include issues when the original text exists verbatim in the provided section content',
    '- keep suggestions concise',
    '- sectionId must match one of the provided section ids',
    '',
    'Resume sections to review:',
    contextText,
  ].join('\n');
}

function isIssueType(value: string): value is GrammarIssueType {
  return (GRAMMAR_ISSUE_TYPES as readonly string[]).includes(value);
}

// An empty list is a clean review; a list none of whose entries can be shown is no review at all.
export const grammarAnswer: AnswerExpectation<GrammarIssue[]> = {
  container: 'array',
  markers: { start: GRAMMAR_START_MARKER, end: GRAMMAR_END_MARKER },
  read(value) {
    const entries = value as unknown[];
    const issues = entries.flatMap((entry: unknown): GrammarIssue[] => {
      if (typeof entry !== 'object' || entry === null) return [];
      const item = entry as Record<string, unknown>;
      const type = trimmedText(item.type);
      const original = trimmedText(item.original);
      const suggestion = trimmedText(item.suggestion);
      const sectionId = trimmedText(item.sectionId);
      if (!isIssueType(type) || original === '' || suggestion === '' || sectionId === '') return [];
      return [{ sectionId, sectionTitle: trimmedText(item.sectionTitle) || 'Resume', type, original, suggestion }];
    });
    return entries.length > 0 && issues.length === 0 ? null : issues;
  },
};

export function parseGrammarAnswer(text: string): AnswerReading<GrammarIssue[]> {
  return readModelAnswer(text, grammarAnswer);
}

export function grammarRecord(documentId: string, scope: GrammarScope, readable: string, issues: GrammarIssue[]) {
  return {
    documentId,
    analysisType: 'grammar',
    payload: { scope, summary: readable, issues },
    score: issues.length === 0 ? 100 : null,
    issueCount: issues.length,
  };
}
