// The job-description analysis: the prompt that asks for a scored review of the resume against a
// pasted description, the reading of its answer, and the record stored for a run.
import type { Resume } from '../../records/document';
import { readModelAnswer, type AnswerExpectation, type AnswerReading } from '../../ai/modelAnswer';
import { hasHanCharacter, trimmedText } from './markedAnswer';

export const JD_START_MARKER = '<<<JD_ANALYSIS_JSON_START>>>';
export const JD_END_MARKER = '<<<JD_ANALYSIS_JSON_END>>>';

export interface AnalysisSuggestion {
  sectionId?: string;
  section: string;
  current: string;
  suggested: string;
}

export interface AnalysisResult {
  overallScore: number;
  atsScore: number;
  summary: string;
  keywordMatches: string[];
  missingKeywords: string[];
  suggestions: AnalysisSuggestion[];
}

export type OutputLanguage = 'zh-Hans' | 'en';

export function jdAnalysisContext(resume: Resume) {
  return {
    title: resume.title,
    targetJobTitle: resume.targetJobTitle,
    targetCompany: resume.targetCompany,
    sections: resume.sections.map((section) => ({ sectionId: section.id, type: section.type, title: section.title, content: section.content })),
  };
}

// The resume decides first; the description and the interface only break the tie for a resume
// that names no language and holds no Chinese text.
export function jdOutputLanguage(resumeLanguage: string, contextText: string, jobDescription: string, interfaceLanguage: string): OutputLanguage {
  if (resumeLanguage.startsWith('zh') || hasHanCharacter(contextText)) return 'zh-Hans';
  if (resumeLanguage.startsWith('en')) return 'en';
  if (hasHanCharacter(jobDescription) || interfaceLanguage.startsWith('zh')) return 'zh-Hans';
  return 'en';
}

export function languagePhrase(language: OutputLanguage): string {
  return language === 'zh-Hans' ? 'Simplified Chinese' : 'English';
}

const RESULT_SHAPE = [
  '{',
  '  "overallScore": number,',
  '  "atsScore": number,',
  '  "summary": string,',
  '  "keywordMatches": string[],',
  '  "missingKeywords": string[],',
  '  "suggestions": [',
  '    {',
  '      "sectionId": string,',
  '      "section": string,',
  '      "current": string,',
  '      "suggested": string',
  '    }',
  '  ]',
  '}',
];

// The pasted description is outside text: it stays last, after its label, so that nothing the
// prompt asks for comes after it.
function resumeAndDescription(contextText: string, jobDescription: string): string[] {
  return ['Resume:', contextText, '', 'Job description:', jobDescription];
}

export function buildJdAnalysisPrompt({ language, contextText, jobDescription, withSkill }: { language: OutputLanguage; contextText: string; jobDescription: string; withSkill: boolean }): string {
  if (withSkill) return resumeAndDescription(contextText, jobDescription).join('\n');
  const phrase = languagePhrase(language);
  return [
    'You are an expert resume analyst and career coach.',
    '',
    'Analyze how well the resume matches the job description.',
    '',
    `Output language: ${phrase}.`,
    `All human-readable analysis text and every JSON string value must be written in ${phrase}.`,
    'Keep proper nouns and technology names in their original spelling when appropriate.',
    '',
    'Return two things in one response:',
    '1. A concise human-readable analysis with sections for overall fit, matching keywords, missing keywords, and improvement suggestions.',
    '2. A final JSON object wrapped exactly between these markers:',
    JD_START_MARKER,
    '...json...',
    JD_END_MARKER,
    '',
    'The JSON shape must be:',
    ...RESULT_SHAPE,
    '',
    'Requirements:',
    '- scores are 0-100 integers',
    '- suggestions should be specific and actionable',
    '- suggestions[].sectionId must match one of the provided section ids when the suggestion targets a specific section',
    '- only include suggestions when you have a clear before/after recommendation',
    '- when filling suggestions[].section, prefer the exact section title from the provided resume data',
    '',
    ...resumeAndDescription(contextText, jobDescription),
  ].join('\n');
}

function score(value: unknown): number | null {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  return Math.min(100, Math.max(0, Math.round(value)));
}

function keywordList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((entry): entry is string => typeof entry === 'string').map((entry) => entry.trim()).filter((entry) => entry !== '');
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function suggestionList(value: unknown): AnalysisSuggestion[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isObject).flatMap((entry) => {
    const current = trimmedText(entry.current);
    const suggested = trimmedText(entry.suggested);
    if (current === '' || suggested === '') return [];
    const sectionId = trimmedText(entry.sectionId);
    return [{ ...(sectionId !== '' ? { sectionId } : {}), section: trimmedText(entry.section), current, suggested }];
  });
}

// Both scores are the result: without them there is nothing to show or store.
export const jdAnalysisAnswer: AnswerExpectation<AnalysisResult> = {
  container: 'object',
  markers: { start: JD_START_MARKER, end: JD_END_MARKER },
  read(value) {
    const parsed = value as Record<string, unknown>;
    const overallScore = score(parsed.overallScore);
    const atsScore = score(parsed.atsScore);
    if (overallScore === null || atsScore === null) return null;
    return {
      overallScore,
      atsScore,
      summary: trimmedText(parsed.summary),
      keywordMatches: keywordList(parsed.keywordMatches),
      missingKeywords: keywordList(parsed.missingKeywords),
      suggestions: suggestionList(parsed.suggestions),
    };
  },
};

export function parseJdAnalysisAnswer(text: string): AnswerReading<AnalysisResult> {
  return readModelAnswer(text, jdAnalysisAnswer);
}

export function jdAnalysisRecord(resume: Resume, jobDescription: string, result: AnalysisResult) {
  return {
    documentId: resume.id,
    analysisType: 'jd',
    payload: { jobDescription, summary: result.summary, result },
    score: result.atsScore,
    issueCount: result.missingKeywords.length + result.suggestions.length,
    targetJobTitle: resume.targetJobTitle,
    targetCompany: resume.targetCompany,
  };
}

export type ScoreTone = 'red' | 'amber' | 'green';

export function scoreTone(value: number): ScoreTone {
  if (value < 40) return 'red';
  return value > 70 ? 'green' : 'amber';
}
