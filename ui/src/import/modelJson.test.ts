import { describe, expect, it } from 'vitest';
import { parseModelJson, repairTruncatedJson } from './modelJson';

describe('reading a model answer', () => {
  it.each([
    ['a plain object', '{"a":1}', { a: 1 }],
    ['a fenced object', '```json\n{"a":1}\n```', { a: 1 }],
    ['a fence in capitals', '```JSON {"a":1}```', { a: 1 }],
    ['prose around the object', 'Here you go: {"a":{"b":[1,2]}} Hope it helps.', { a: { b: [1, 2] } }],
    ['a fenced object cut mid-string', '```json\n{"personalInfo":{"fullName":"张三","email":"zh', { personalInfo: { fullName: '张三' } }],
    ['an object cut in its only string', '{"summary":"Ten years of', { summary: 'Ten years of' }],
    ['an object cut after a comma', '{"skills":["Go","SQL"],', { skills: ['Go', 'SQL'] }],
    ['an object cut at a dangling key', '{"a":1,"work":[{"company":"X"}],"educ', { a: 1, work: [{ company: 'X' }] }],
    ['an escaped quote inside a cut string', '{"a":"say \\"hi', { a: 'say "hi' }],
    ['an array', '[{"a":1}]', [{ a: 1 }]],
  ])('reads %s', (_, answer, expected) => {
    expect(parseModelJson(answer)).toEqual(expected);
  });

  it.each([['no JSON at all', 'Sorry, I cannot read this file.'], ['an empty answer', '   '], ['only a fence', '```json\n```']])('gives nothing for %s', (_, answer) => {
    expect(parseModelJson(answer)).toBeUndefined();
  });

  it('repairs only what starts as JSON, closing strings and brackets innermost first', () => {
    expect(repairTruncatedJson('abc')).toBeNull();
    expect(repairTruncatedJson('[{"a":[1,{"b":2')).toBe('[{"a":[1,{"b":2}]}]');
    expect(repairTruncatedJson('{"a":"x]}')).toBe('{"a":"x]}"}');
  });
});
