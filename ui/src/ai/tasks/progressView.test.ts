import { describe, expect, it } from 'vitest';
import { elapsedMs, errorShownByStep, formatElapsed, formatToolInput, progressHeadline, toolNameWords, type TimedStep, type TimedStream } from './progressView';

const idle: TimedStream = { status: 'idle' };

describe('formatElapsed', () => {
  it.each([
    [0, '0:00'],
    [999, '0:00'],
    [5_000, '0:05'],
    [65_400, '1:05'],
    [600_000, '10:00'],
    [4_503_000, '75:03'],
    [-2_000, '0:00'],
  ])('%d ms reads %s', (ms, text) => {
    expect(formatElapsed(ms)).toBe(text);
  });
});

describe('toolNameWords', () => {
  it.each([
    ['replaceResumeText', 'replace Resume Text'],
    ['merge-section', 'merge section'],
    ['update_document_metadata', 'update document metadata'],
    ['HTMLExport', 'HTML Export'],
    ['web_search2Results', 'web search2 Results'],
    ['plain', 'plain'],
  ])('%s → %s', (name, words) => {
    expect(toolNameWords(name)).toBe(words);
  });

  it('writes absent input as {} and present input indented', () => {
    expect(formatToolInput(undefined)).toBe('{}');
    expect(formatToolInput(null)).toBe('{}');
    expect(formatToolInput({ a: 1 })).toBe('{\n  "a": 1\n}');
  });
});

describe('headline and elapsed time', () => {
  const steps = (...list: Partial<TimedStep>[]): TimedStep[] => list.map((step) => ({ label: 'x', status: 'completed', ...step }));

  it('runs while a step or the stream runs, fails on an error or failed step, else completes', () => {
    expect(progressHeadline(steps({ status: 'failed' }, { status: 'running' }), idle, 'boom')).toBe('running');
    expect(progressHeadline([], { status: 'running' }, '')).toBe('running');
    expect(progressHeadline(steps({}), idle, 'boom')).toBe('failed');
    expect(progressHeadline(steps({ status: 'failed' }), idle, '')).toBe('failed');
    expect(progressHeadline([], { status: 'error' }, '')).toBe('failed');
    expect(progressHeadline(steps({}, { status: 'skipped' }), { status: 'completed' }, '')).toBe('completed');
  });

  it('a stream left open once every step has ended keeps nothing running; a cancelled run says so', () => {
    const stopped = steps({ startedAt: 1_000, finishedAt: 2_000 }, { status: 'skipped', startedAt: 2_000, finishedAt: 4_000 });
    const open = { status: 'running' as const, startedAt: 1_500 };
    expect(progressHeadline(stopped, open, '')).toBe('completed');
    expect(progressHeadline(stopped, open, '', true)).toBe('cancelled');
    expect(elapsedMs(stopped, open, 60_000)).toBe(3_000);
  });

  it('counts from the first step start to now while running, else to the latest finish', () => {
    const running = steps({ startedAt: 1_000, finishedAt: 3_000 }, { status: 'running', startedAt: 3_000 });
    expect(elapsedMs(running, idle, 10_000)).toBe(9_000);
    const done = steps({ startedAt: 1_000, finishedAt: 3_000 }, { startedAt: 3_000, finishedAt: 8_000 });
    expect(elapsedMs(done, { status: 'completed', finishedAt: 6_000 }, 99_000)).toBe(7_000);
  });

  it('falls back to the stream start and is absent before anything started', () => {
    expect(elapsedMs([], { status: 'running', startedAt: 2_000 }, 5_000)).toBe(3_000);
    expect(elapsedMs([], { status: 'error', startedAt: 2_000, finishedAt: 4_500 }, 9_000)).toBe(2_500);
    expect(elapsedMs([], idle, 5_000)).toBeNull();
  });

  it('knows when a failed step already shows the error', () => {
    expect(errorShownByStep(steps({ status: 'failed', detail: 'boom' }), 'boom')).toBe(true);
    expect(errorShownByStep(steps({ status: 'failed', detail: 'other' }), 'boom')).toBe(false);
    expect(errorShownByStep(steps({ detail: 'boom' }), 'boom')).toBe(false);
  });
});
