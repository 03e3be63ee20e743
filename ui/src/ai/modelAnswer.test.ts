import { beforeAll, describe, expect, it } from 'vitest';
import i18next from 'i18next';
import { initInterfaceTexts } from '../i18n/texts';
import { answerValue, holdsContent, readModelAnswer, repairJsonQuotes, type AnswerExpectation } from './modelAnswer';

beforeAll(async () => {
  initInterfaceTexts();
  await i18next.changeLanguage('en');
});

const anyObject: AnswerExpectation<unknown> = { container: 'object', read: (value) => value };
const anyArray: AnswerExpectation<unknown> = { container: 'array', read: (value) => value };
const marked: AnswerExpectation<unknown> = { container: 'array', markers: { start: '<<S>>', end: '<<E>>' }, read: (value) => value };

describe('finding the structured part of an answer', () => {
  it.each([
    ['a plain object', anyObject, '{"a":1}', { a: 1 }, ''],
    ['a fenced object', anyObject, '```json\n{"a":1}\n```', { a: 1 }, ''],
    ['a fence in capitals', anyObject, '```JSON {"a":1}```', { a: 1 }, ''],
    ['a fence in the middle', anyObject, 'First.\n```json\n{"t": "x"}\n```\nAfter.', { t: 'x' }, 'First.'],
    ['a fence of another language', anyObject, '```python\n{"a": 2}\n```', { a: 2 }, ''],
    ['prose around the object', anyObject, 'Here you go: {"a":{"b":[1,2]}} Hope it helps.', { a: { b: [1, 2] } }, ''],
    ['quotes inside a value', anyObject, '{"title": "他说"好"就行", "note": "x"}', { title: '他说"好"就行', note: 'x' }, ''],
    ['a trailing comma', anyObject, '{"title": "分析师", "note": "y",}', { title: '分析师', note: 'y' }, ''],
    ['a bare array', anyArray, '[1, 2]', [1, 2], ''],
    ['a block between the markers', marked, 'Two issues.\n<<S>>\n[{"a":1}]\n<<E>>\nafter', [{ a: 1 }], 'Two issues.'],
    ['markers without an end', marked, 'x<<S>>[]', [], 'x'],
    ['a fenced block where the markers were asked for', marked, 'One issue.\n```json\n[{"a":1}]\n```', [{ a: 1 }], 'One issue.'],
  ])('reads %s', (_name, expectation, answer, value, prose) => {
    expect(readModelAnswer(answer, expectation)).toEqual({ ok: true, value, prose });
  });

  it.each([
    ['an empty answer', anyObject, '   ', 'empty'],
    ['prose alone', anyObject, 'Sorry, the service is overloaded right now.', 'unstructured'],
    ['only a fence', anyObject, '```json\n```', 'unstructured'],
    ['prose the repair library would make a string of', anyObject, 'title: x, note: y', 'unstructured'],
    ['an object cut mid-string', anyObject, '```json\n{"personalInfo":{"fullName":"张三","email":"zh', 'cutOff'],
    ['an object cut after a comma', anyObject, '{"skills":["Go","SQL"],', 'cutOff'],
    ['a list cut inside an entry', anyArray, '[{"a":1},{"b":', 'cutOff'],
    ['a marked block cut off', marked, 'x<<S>>[{"a":"b', 'cutOff'],
    ['an array where an object is expected', anyObject, '["分析师"]', 'wrongShape'],
    ['an object where an array is expected', marked, 'x<<S>>{"a":1}<<E>>', 'wrongShape'],
    ['a marked block that is prose', marked, 'x<<S>>none<<E>>', 'unstructured'],
  ])('fails on %s', (_name, expectation, answer, failure) => {
    expect(readModelAnswer(answer, expectation)).toMatchObject({ ok: false, failure });
  });

  it('fails when the flow reads nothing from the block, and words the failure in the interface language', () => {
    const nothing: AnswerExpectation<unknown> = { container: 'object', read: () => null };
    expect(readModelAnswer('{"a": 1}', nothing)).toEqual({ ok: false, failure: 'nothingRead', prose: '' });
    expect(() => answerValue('{}', nothing)).toThrow("The AI's result held nothing this task could use.");
  });

  it('escapes only quotes that do not close a string', () => {
    expect(repairJsonQuotes('{"a": "x "y" z", "b": "c\\"d"}')).toBe('{"a": "x \\"y\\" z", "b": "c\\"d"}');
  });

  it.each([
    [{ a: '', b: [], c: { d: ' ', e: [0, null, false] } }, false],
    [{ a: [{ b: 'x' }] }, true],
    [{ score: 7 }, true],
  ])('sees content in %j: %s', (value, expected) => {
    expect(holdsContent(value)).toBe(expected);
  });
});

describe('closing an answer cut off, for a flow that can use part of one', () => {
  const closing: AnswerExpectation<unknown> = { ...anyObject, closesCutOff: true };
  it.each([
    ['a fenced object cut mid-string', '```json\n{"personalInfo":{"fullName":"张三","email":"zh', { personalInfo: { fullName: '张三', email: 'zh' } }],
    ['an object cut in its only string', '{"summary":"Ten years of', { summary: 'Ten years of' }],
    ['an object cut after a comma', 'Result: {"skills":["Go","SQL"],', { skills: ['Go', 'SQL'] }],
    ['an object cut at a dangling key', '{"a":1,"work":[{"company":"X"}],"educ', { a: 1, work: [{ company: 'X' }] }],
    ['an escaped quote inside a cut string', '{"a": {"b": "say \\"hi', { a: { b: 'say "hi' } }],
    ['a list cut inside a string', '{"skills": [{"name": "a", "skills": ["x", "y', { skills: [{ name: 'a', skills: ['x', 'y'] }] }],
  ])('reads %s and marks it cut off', (_name, answer, value) => {
    expect(readModelAnswer(answer, closing)).toMatchObject({ ok: true, value, cutOff: true });
  });

  it('leaves a whole answer unmarked, and fails when the closed part holds nothing the flow reads', () => {
    expect(readModelAnswer('{"a": 1}', closing)).toEqual({ ok: true, value: { a: 1 }, prose: '' });
    expect(readModelAnswer('{"a": "', { ...closing, read: () => null })).toMatchObject({ ok: false, failure: 'cutOff' });
  });
});
