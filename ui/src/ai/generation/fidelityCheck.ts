// Whether a rewritten resume point still says what its source facts say: the same figures,
// the same direction of change, the same level of responsibility, the same named tools.
import { extractFacts } from '../../jobs/facts';
import { matchesKeyword } from '../../jobs/resumeEvidence';
import { normaliseText, termsOf } from './tailoringTerms';

const INCREASE = ['提高', '提升', '上升', '增长', '增加', '扩大', 'increas', 'grew', 'grow', 'rais', 'gain', 'boost', 'rise', 'rising', 'rose'];
const DECREASE = ['下降', '降低', '减少', '缩短', '缩减', '下滑', 'reduc', 'decreas', 'declin', 'lower', 'shorten', 'fell', 'drop'];
const LEVEL_WORDS = [
  '主导', '独立', '牵头', '领导', '管理团队', '带领', '仅限', '未曾', '没有', '尚未', '并未', '未完成', '初步', '入门', '基础', '熟悉', '熟练', '精通', '参与', '协助',
  'led', 'owned', 'managed', 'independently', 'assisted', 'supported', 'participated', 'beginner', 'basic', 'familiar', 'proficient', 'expert',
  'no', 'not', 'never', 'without',
];
// English stems stand at a word's start; whole words must stand alone.
const STEMS = new Set(['increas', 'rais', 'reduc', 'decreas', 'declin']);

function wordsPresent(text: string, words: readonly string[]): Set<string> {
  const present = new Set<string>();
  for (const word of words) {
    if (!/^[a-z]+$/.test(word)) {
      if (text.includes(word)) present.add(word);
      continue;
    }
    const pattern = new RegExp(`(?<![a-z])${word}${STEMS.has(word) ? '[a-z]*' : '(?![a-z])'}`);
    if (pattern.test(text)) present.add(word);
  }
  return present;
}

const sameSet = <T>(first: Set<T>, second: Set<T>) => first.size === second.size && [...first].every((value) => second.has(value));

const figures = (text: string) => new Set(extractFacts(text).map((fact) => fact.label.replace(/\s+/g, '')));
const numbers = (text: string) => new Set(text.normalize('NFKC').match(/\d+(?:\.\d+)?/g) ?? []);

// Acronyms (SQL, ETL) and camel-case names (JavaScript, iOS).
function namedTerms(text: string): string[] {
  const words = text.normalize('NFKC').match(/[A-Za-z][A-Za-z0-9]*/g) ?? [];
  return words.filter((word) => (word.match(/[A-Z]/g)?.length ?? 0) >= 2 || /[a-z][A-Z]/.test(word));
}

export function passesFidelityCheck(rewrite: string, source: string): boolean {
  const rewritten = normaliseText(rewrite);
  const original = normaliseText(source);
  if (!sameSet(figures(rewrite), figures(source))) return false;
  if (!sameSet(numbers(rewrite), numbers(source))) return false;
  if (numbers(source).size > 0) {
    const directions = [...INCREASE, ...DECREASE];
    if (!sameSet(wordsPresent(rewritten, directions), wordsPresent(original, directions))) return false;
  }
  if (!sameSet(wordsPresent(rewritten, LEVEL_WORDS), wordsPresent(original, LEVEL_WORDS))) return false;
  if (namedTerms(rewrite).some((term) => !original.includes(term.toLowerCase()))) return false;
  if (namedTerms(source).some((term) => !rewritten.includes(term.toLowerCase()))) return false;
  return [...termsOf(source)].some((term) => matchesKeyword(term, rewritten));
}
