// How relevant a resume entry is to the target job, and whether it holds a fact that must stay
// in print. Keywords of plain letters and digits match whole tokens ("go" is not in "google");
// others, such as Chinese terms, match anywhere.

export function normalizeFactText(text: string): string {
  return text.normalize('NFKC').replace(/\s+/g, ' ').trim();
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function containsRequiredText(value: unknown, required: readonly string[]): boolean {
  if (required.length === 0) return false;
  if (typeof value === 'string') {
    const text = normalizeFactText(value);
    return required.some((fact) => fact !== '' && text.includes(fact));
  }
  if (Array.isArray(value)) return value.some((element) => containsRequiredText(element, required));
  if (isRecord(value)) {
    return Object.entries(value).some(([key, element]) => key !== 'id' && containsRequiredText(element, required));
  }
  return false;
}

function searchableText(value: unknown): string {
  const text = typeof value === 'string' ? value : (JSON.stringify(value) ?? '');
  return text.normalize('NFKC').toLowerCase();
}

export function keywordRelevance(value: unknown, keywords: readonly string[]): number {
  const text = searchableText(value);
  const tokens = new Set(text.split(/[^a-z0-9+#.]+/));
  let score = 0;
  for (const raw of keywords) {
    const keyword = raw.trim().normalize('NFKC').toLowerCase();
    if (keyword === '') continue;
    const matches = /^[a-z0-9]+$/.test(keyword) ? tokens.has(keyword) : text.includes(keyword);
    if (matches) score += 1;
  }
  return score;
}

// Stable: entries of equal relevance keep their stored order.
export function sortByRelevance<T>(list: readonly T[], keywords: readonly string[]): T[] {
  if (keywords.length === 0) return [...list];
  return list
    .map((entry) => ({ entry, score: keywordRelevance(entry, keywords) }))
    .sort((first, second) => second.score - first.score)
    .map(({ entry }) => entry);
}

export interface JobKeywordSource {
  title?: string | null;
  keywords?: unknown;
  mustHave?: unknown;
  responsibilities?: unknown;
}

const MAX_JOB_KEYWORDS = 60;

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];
}

export function jobKeywords(job: JobKeywordSource | null | undefined): string[] {
  if (!job) return [];
  const titleWords = typeof job.title === 'string' ? job.title.split(/[\s/、，,]+/) : [];
  const candidates = [...texts(job.keywords), ...texts(job.mustHave), ...texts(job.responsibilities), ...titleWords];
  const keywords = new Set<string>();
  for (const candidate of candidates) {
    const keyword = candidate.trim();
    if ([...keyword].length > 1) keywords.add(keyword);
  }
  return [...keywords].slice(0, MAX_JOB_KEYWORDS);
}

export function sameJson(first: unknown, second: unknown): boolean {
  return JSON.stringify(first) === JSON.stringify(second);
}
