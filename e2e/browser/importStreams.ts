// The AI streams of the import tests. A stream command the test scripts is answered the way the
// host answers it (the start record, then "desktop://ai-stream" events with every member); one it
// does not script runs in build/qv-invoke, and the events the host wrote (QV_EVENTS) are replayed
// into the page (`hostStream`, which the jobs tests use as well). A held stream starts and never
// ends, for cancelling.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from '@playwright/test';
import type { AiStreamEvent } from '../../ui/src/desktop/aiStream';
import { aiStreamEvent } from '../../ui/src/testing/aiStreamEvents';
import type { HostWorkspace, RelayIntercept } from './hostRelay';

const qvInvoke = resolve('../build/qv-invoke');
const STREAM_COMMANDS = ['start_ai_prompt_stream', 'parse_markdown_resume_stream'];

export type StreamAnswer = { text: string } | 'host' | 'hold';

export interface StreamScript {
  // The answer to one stream command, given its input.
  answer(command: string, input: Record<string, unknown>): StreamAnswer;
}

function event(requestId: string, kind: AiStreamEvent['kind'], fields: Partial<AiStreamEvent> = {}) {
  const now = Date.now();
  return aiStreamEvent(requestId, kind, { startedAtEpochMs: now, emittedAtEpochMs: now, finishedAtEpochMs: kind === 'completed' || kind === 'error' ? now : null, ...fields });
}

async function emit(page: Page, events: unknown[]): Promise<void> {
  for (const payload of events) {
    await new Promise((done) => setTimeout(done, 30));
    await page.evaluate((item) => window.__bridgeDouble.emit('desktop://ai-stream', item), payload);
  }
}

// `onReplayed` runs once the page has been given every event the host wrote.
export function hostStream(host: HostWorkspace, page: Page, command: string, args: Record<string, unknown>, onReplayed?: () => void): Promise<unknown> {
  const eventsFile = join(mkdtempSync(join(tmpdir(), 'qv-events-')), 'ev.jsonl');
  return new Promise((done, fail) => {
    execFile(qvInvoke, [command, JSON.stringify(args)], { env: { ...host.env, QV_EVENTS: eventsFile } }, (error, stdout, stderr) => {
      if (error) return fail(new Error((stdout || stderr || error.message).trim()));
      done(JSON.parse(stdout.split('\n')[0]));
      const written = readFileSync(eventsFile, 'utf8').split('\n').filter((line) => line !== '');
      void emit(page, written.map((line) => JSON.parse(line).payload)).then(onReplayed);
    });
  });
}

export interface StreamRelay {
  intercept: RelayIntercept;
  // Holds every later call of a host command until `release` (for looking at a dialog mid-way).
  hold(command: string): void;
  release(command: string): void;
}

export function streamRelay(page: Page, host: HostWorkspace, script: StreamScript): StreamRelay {
  const held = new Map<string, (() => void)[]>();
  const runOnHost = (command: string, args: Record<string, unknown>) =>
    new Promise((done, fail) => execFile(qvInvoke, [command, JSON.stringify(args)], { env: host.env }, (error, stdout) => (error ? fail(error) : done(stdout.trim() === '' ? null : JSON.parse(stdout)))));
  const intercept: RelayIntercept = (command, args) => {
    const waiting = held.get(command);
    if (waiting) return new Promise<void>((done) => waiting.push(done)).then(() => runOnHost(command, args));
    if (!STREAM_COMMANDS.includes(command)) return undefined;
    const input = args.input as Record<string, unknown>;
    const requestId = String(input.requestId);
    const answer = script.answer(command, input);
    if (answer === 'host') return hostStream(host, page, command, args);
    if (answer !== 'hold') {
      const events =
        command === 'parse_markdown_resume_stream'
          ? [event(requestId, 'started', { chunkIndex: 1 }), event(requestId, 'completed', { accumulatedText: answer.text })]
          : [event(requestId, 'started'), event(requestId, 'delta', { chunkIndex: 1, deltaText: answer.text, accumulatedText: answer.text }), event(requestId, 'completed', { chunkIndex: 1, accumulatedText: answer.text })];
      setTimeout(() => void emit(page, events), 100);
    }
    return Promise.resolve({ requestId, provider: 'vendrasi', model: 'vendrasi', eventName: 'desktop://ai-stream', startedAtEpochMs: Date.now() });
  };
  return {
    intercept,
    hold: (command) => held.set(command, held.get(command) ?? []),
    release(command) {
      const waiting = held.get(command) ?? [];
      held.delete(command);
      for (const done of waiting) done();
    },
  };
}
