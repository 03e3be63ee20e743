// The dates and quantities a sentence states, so that a rewritten sentence can be checked for
// changed numbers.

export type Fact =
  | { kind: 'date'; label: string; parts: number[] }
  | { kind: 'quantity'; label: string; value: number; unit: string };

const datePattern =
  /(?<![A-Za-z0-9.])(?:19|20)\d{2}(?:年|[-./年](?:0?[1-9]|1[0-2])(?:[-./月](?:0?[1-9]|[12]\d|3[01])日?)?月?)(?![0-9.])/gu;
const yearPattern = /(?<![0-9.])(?:19|20)\d{2}(?![0-9.])/gu;
const quantityPattern =
  /(?<![A-Za-z0-9+#]|[0-9][.,])[+\-−]?(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?\s*(?:%|个百分点|[万亿](?:人|元|条|笔|次)?|倍|人(?:次|天)?|次|天|年|个月|周|小时|分钟|毫秒|秒|个(?:季度|项目|模块|接口|团队)?|项|条|笔|套|份|家|台|篇|件|门|元|(?:ms|qps|rps|tps|kb|mb|gb|tb|s)(?![A-Za-z0-9]))/giu;

function numbersIn(label: string): number[] {
  return (label.match(/\d+/g) ?? []).map(Number);
}

export function extractFacts(text: string, options: { period?: boolean } = {}): Fact[] {
  const normalized = text.normalize('NFKC');
  const facts: Fact[] = [];
  const spans: [number, number][] = [];
  const insideSpan = (at: number) => spans.some(([start, end]) => at >= start && at < end);

  for (const match of normalized.matchAll(datePattern)) {
    facts.push({ kind: 'date', label: match[0], parts: numbersIn(match[0]) });
    spans.push([match.index, match.index + match[0].length]);
  }
  if (options.period) {
    for (const match of normalized.matchAll(yearPattern)) {
      if (insideSpan(match.index)) continue;
      facts.push({ kind: 'date', label: match[0], parts: [Number(match[0])] });
    }
  }
  for (const match of normalized.matchAll(quantityPattern)) {
    if (insideSpan(match.index)) continue;
    const label = match[0].trim();
    const number = /^[+\-−]?[\d,]+(?:\.\d+)?/.exec(label)![0];
    const value = Number(number.replace(/,/g, '').replace('−', '-'));
    if (!Number.isFinite(value)) continue;
    const rawUnit = label.slice(number.length).trim().toLowerCase();
    if (rawUnit === '年' && Number.isInteger(value) && value >= 1900 && value <= 2099) {
      facts.push({ kind: 'date', label, parts: [value] });
      continue;
    }
    const unit = rawUnit === '毫秒' ? 'ms' : rawUnit === '秒' ? 's' : rawUnit;
    facts.push({ kind: 'quantity', label, value, unit });
  }
  return facts;
}
