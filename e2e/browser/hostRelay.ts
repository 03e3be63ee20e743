// Browser tests against the real host: the bridge double hands the listed commands to
// build/qv-invoke, run against a temporary workspace the test can also write to directly.
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Locator, Page } from '@playwright/test';

const qvInvoke = resolve('../build/qv-invoke');

// A document as the host stores and answers it.
export interface StoredDocument {
  id: string;
  title: string;
  template: string;
  language: string;
  themeJson: string;
  targetJobTitle: string | null;
  targetCompany: string | null;
  sections: { id: string; documentId: string; sectionType: string; title: string; sortOrder: number; visible: boolean; contentJson: string; createdAtEpochMs: number }[];
}

// The commands relayed to the host so far: how many are running and how many have ended.
export interface HostWork {
  running: number;
  ended: number;
}

export interface HostWorkspace {
  env: NodeJS.ProcessEnv;
  work: HostWork;
  // One command run directly, as the interface would call it; its answer parsed.
  invoke(command: string, args: Record<string, unknown>): unknown;
}

// How long one print's browser may run in the host the tests start. The program's own 30 s is
// a fault limit for a user's machine; two test runs on two cores have taken longer than that for
// one print with nothing wrong, so the tests give a print most of the stall limit below.
const printRunLimitMs = 4 * 60_000;

// The environment of a qv-invoke run against the workspace under `home`.
export function hostEnvironment(home: string): NodeJS.ProcessEnv {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    QV_PDF_RUN_TIME_LIMIT_MS: String(printRunLimitMs),
  };
}

export function hostWorkspace(): HostWorkspace {
  const home = mkdtempSync(join(tmpdir(), 'qv-host-'));
  const env = hostEnvironment(home);
  return {
    env,
    work: { running: 0, ended: 0 },
    invoke(command, args) {
      const out = execFileSync(qvInvoke, [command, JSON.stringify(args)], { env, encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
      return out.trim() === '' ? null : JSON.parse(out);
    },
  };
}

// Answers a relayed command in the test's place, or undefined to hand it to the host.
export type RelayIntercept = (command: string, args: Record<string, unknown>) => Promise<unknown> | undefined;

export async function relayToHost(page: Page, host: HostWorkspace, intercept?: RelayIntercept): Promise<void> {
  await page.exposeFunction('__bridgeRelay', (command: string, args: Record<string, unknown>) =>
    intercept?.(command, args) ??
    new Promise((done, fail) => {
      host.work.running += 1;
      execFile(qvInvoke, [command, JSON.stringify(args)], { env: host.env, maxBuffer: 64 * 1024 * 1024 }, (error, stdout, stderr) => {
        host.work.running -= 1;
        host.work.ended += 1;
        if (error) return fail(new Error((stdout || stderr || error.message).trim()));
        done(stdout.trim() === '' ? null : JSON.parse(stdout));
      });
    }),
  );
}

// A test that waits for prints (the host's, or a sweep of the templates) sets its own limit to
// this: far above any run seen, so only a fault ends it, never a slow or loaded machine.
export const hostWorkTestLimitMs = 30 * 60_000;
// One relayed command (a browser run on the host) that has not ended after this is a fault.
const hostStallLimitMs = 5 * 60_000;

// Waits until the condition holds for as long as the host keeps working for the page: the
// wait follows the relayed commands and fails only when none has ended for the stall limit.
export async function untilHostWorkDone(work: HostWork, condition: () => Promise<boolean>, what: string): Promise<void> {
  let seen = work.ended;
  let since = Date.now();
  while (!(await condition())) {
    if (work.ended !== seen) {
      seen = work.ended;
      since = Date.now();
    }
    if (Date.now() - since > hostStallLimitMs) {
      throw new Error(`${what}: nothing relayed to the host ended for ${hostStallLimitMs / 1000} s (${work.running} running)`);
    }
    await new Promise((resume) => setTimeout(resume, 200));
  }
}

// The attribute's value once it has become one of the settled values (a print that has ended
// one way or the other), waiting on the host's work meanwhile.
export async function settledAttribute(work: HostWork, locator: Locator, name: string, settled: readonly string[]): Promise<string | null> {
  let value: string | null = null;
  await untilHostWorkDone(
    work,
    async () => {
      // A short look each round: the element may come and go while the page works.
      value = await locator.getAttribute(name, { timeout: 1_000 }).catch(() => null);
      return value !== null && settled.includes(value);
    },
    `waiting for ${name} of ${locator} to become one of ${settled.join(', ')}`,
  );
  return value;
}
