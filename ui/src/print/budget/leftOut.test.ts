import { describe, expect, it } from 'vitest';
import { leftOutItems, type LeftOutSection } from './leftOut';

const words = { shortened: 'shortened' };
const work = (items: unknown[]): LeftOutSection => ({ title: 'Experience', content: { items } });
const acme = { id: 'w1', position: 'Senior Engineer', company: 'Acme', description: 'Owns the ledger.', highlights: ['Cut settlement time by 40%', 'Mentored four engineers'] };
const zeta = { id: 'w2', position: 'Engineer', company: 'Zeta Labs', highlights: [] };

describe('what a one-page selection left out', () => {
  it.each([
    ['nothing when the copy is the same', [work([acme, zeta])], [work([acme, zeta])], []],
    ['a whole entry by its name', [work([acme, zeta])], [work([acme])], ['Experience: Engineer · Zeta Labs']],
    ['a dropped highlight in its own words', [work([acme])], [work([{ ...acme, highlights: ['Cut settlement time by 40%'] }])], ['Experience: “Mentored four engineers”']],
    ['a shortened description', [work([acme])], [work([{ ...acme, description: '' }])], ['Experience: Senior Engineer · Acme (shortened)']],
    ['a shortened summary', [{ title: 'Summary', content: { text: 'One. Two.' } }], [{ title: 'Summary', content: { text: 'One.' } }], ['Summary: shortened']],
    [
      'skills dropped from a kept category',
      [{ title: 'Skills', content: { categories: [{ id: 'k1', name: 'Backend', skills: ['Go', 'Kafka'] }] } }],
      [{ title: 'Skills', content: { categories: [{ id: 'k1', name: 'Backend', skills: ['Go'] }] } }],
      ['Skills: “Kafka”'],
    ],
  ])('%s', (_case, original, fitted, expected) => {
    expect(leftOutItems(original, fitted, words)).toEqual(expected);
  });
});
