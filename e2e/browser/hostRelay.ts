// Browser tests against the real host: the bridge double hands the listed commands to
// build/qv-invoke, run against a temporary workspace the test can also write to directly.
import { execFile, execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Page } from '@playwright/test';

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

export interface HostWorkspace {
  env: NodeJS.ProcessEnv;
  // One command run directly, as the interface would call it; its answer parsed.
  invoke(command: string, args: Record<string, unknown>): unknown;
}

export function hostWorkspace(): HostWorkspace {
  const home = mkdtempSync(join(tmpdir(), 'qv-host-'));
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') };
  return {
    env,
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
      execFile(qvInvoke, [command, JSON.stringify(args)], { env: host.env, maxBuffer: 64 * 1024 * 1024 }, (error, stdout, stderr) => {
        if (error) return fail(new Error((stdout || stderr || error.message).trim()));
        done(stdout.trim() === '' ? null : JSON.parse(stdout));
      });
    }),
  );
}
