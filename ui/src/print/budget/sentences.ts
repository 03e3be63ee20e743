// Sentence-level shortening of free texts: the summary is cut to a character budget by whole
// sentences, most relevant first, and a description may be reduced to the sentences holding a
// required fact. Neither ever loses a required fact the text had.

import { containsRequiredText, normalizeFactText, sortByRelevance } from './relevance';

export function splitSentences(text: string): string[] {
  return text
    .split(/(?<=[.!?。！？])\s+|(?<=[。！？])|[\r\n]+/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
}

function keepsEveryFact(original: string, shortened: string, required: readonly string[]): boolean {
  const before = normalizeFactText(original);
  const after = normalizeFactText(shortened);
  return required.every((fact) => fact === '' || !before.includes(fact) || after.includes(fact));
}

export function keepRequiredSentences(text: string, required: readonly string[]): string {
  const kept = splitSentences(text)
    .filter((sentence) => containsRequiredText(sentence, required))
    .join('\n');
  return keepsEveryFact(text, kept, required) ? kept : text;
}

// Lengths are UTF-16 code units; each kept sentence costs its length plus one separator.
export function shortenSummary(text: string, budget: number, keywords: readonly string[], required: readonly string[]): string {
  if (text.length <= budget) return text;
  const sentences = [...new Set(splitSentences(text))];
  const kept = new Set(sentences.filter((sentence) => containsRequiredText(sentence, required)));
  let remaining = budget;
  for (const sentence of kept) remaining -= sentence.length + 1;
  for (const sentence of sortByRelevance(sentences, keywords)) {
    if (kept.has(sentence) || sentence.length > remaining) continue;
    kept.add(sentence);
    remaining -= sentence.length + 1;
  }
  const shortened = sentences.filter((sentence) => kept.has(sentence)).join(' ');
  return shortened === '' || !keepsEveryFact(text, shortened, required) ? text : shortened;
}
