// One host workspace talking to the platform double (build/tests/platform-double-server) as the
// program talks to the platform: its device keys live in a keyring of its own (a private D-Bus
// session with an unlocked gnome-keyring daemon, in the workspace's home), and its platform
// address is the double's. The double answers the chat requests from the script it was given,
// one reply each in order, and says on `stop` what it received.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { HostWorkspace } from './hostRelay';

const platformDoubleServer = resolve('../build/tests/platform-double-server');

// A request as the double logged it.
export interface PlatformRequest {
  method: string;
  path: string;
  query: string;
  body: string;
}

// One reply: the SSE data payloads the double writes before its normal end.
export type ChatReply = unknown[];

// The model's answer as the platform streams it: the JSON text in two deltas.
export function modelReply(answer: unknown): ChatReply {
  const text = JSON.stringify(answer);
  const cut = Math.floor(text.length / 2);
  return [{ delta: text.slice(0, cut) }, { delta: text.slice(cut) }];
}

// A model's answer text as it came: one delta (none for an empty answer), then a normal finish.
export function textReply(answer: string): ChatReply {
  return [...(answer === '' ? [] : [{ delta: answer }]), { done: true, finishReason: 'stop' }];
}

export interface PlatformSession {
  baseUrl: string;
  // Ends the double and the keyring session (once; later calls give the same answer); the
  // requests the double received, in order.
  stop(): Promise<PlatformRequest[]>;
}

// Starts a child that prints one line when it is ready, and answers with that line.
function started(child: ChildProcessWithoutNullStreams, what: string): Promise<string> {
  return new Promise((done, fail) => {
    let out = '';
    let err = '';
    child.stderr.on('data', (chunk: Buffer) => (err += chunk.toString()));
    child.stdout.on('data', (chunk: Buffer) => {
      out += chunk.toString();
      const end = out.indexOf('\n');
      if (end >= 0) done(out.slice(0, end).trim());
    });
    child.on('error', fail);
    child.on('exit', (code) => fail(new Error(`${what} ended (${code}) before it was ready: ${err.trim()}`)));
  });
}

function ended(child: ChildProcessWithoutNullStreams): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => child.on('exit', () => done()));
}

// The daemon finds its keyring under the workspace's data folder and keeps its sockets in a
// runtime folder of its own, so neither the desktop's keyrings nor a neighbour's are touched.
async function startKeyringSession(host: HostWorkspace): Promise<ChildProcessWithoutNullStreams> {
  const runtime = join(String(host.env.HOME), 'runtime');
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  mkdirSync(join(String(host.env.HOME), '.cache'), { recursive: true });
  const session = spawn(
    'dbus-run-session',
    ['--', 'bash', '-c', `export $(echo '' | gnome-keyring-daemon --unlock --components=secrets) >/dev/null && gdbus wait --session --timeout 30 org.freedesktop.secrets && echo "$DBUS_SESSION_BUS_ADDRESS" && exec cat >/dev/null`],
    { env: { ...host.env, XDG_RUNTIME_DIR: runtime }, stdio: ['pipe', 'pipe', 'pipe'] },
  );
  const address = await started(session, 'the keyring session');
  if (!address.startsWith('unix:')) throw new Error(`the keyring session gave no bus address: ${address}`);
  Object.assign(host.env, { DBUS_SESSION_BUS_ADDRESS: address, XDG_RUNTIME_DIR: runtime });
  return session;
}

// Gives the workspace a keyring session (every later command of `host` runs in it), starts the
// double with the chat script and points the workspace at it.
export async function connectToPlatformDouble(host: HostWorkspace, script: ChatReply[]): Promise<PlatformSession> {
  const folder = mkdtempSync(join(tmpdir(), 'qv-platform-'));
  const scriptFile = join(folder, 'replies.json');
  const logFile = join(folder, 'requests.jsonl');
  writeFileSync(scriptFile, JSON.stringify(script));
  const session = await startKeyringSession(host);
  const server = spawn(platformDoubleServer, ['--script', scriptFile, '--requests', logFile], { stdio: ['pipe', 'pipe', 'pipe'] });
  let baseUrl: string;
  try {
    baseUrl = await started(server, 'the platform double');
    host.invoke('platform_settings_update', { input: { baseUrl } });
  } catch (error) {
    server.kill();
    session.stdin.end();
    throw error;
  }
  let stopped: Promise<PlatformRequest[]> | null = null;
  const stop = async () => {
    server.stdin.end();
    session.stdin.end();
    await Promise.all([ended(server), ended(session)]);
    if (server.exitCode !== 0) throw new Error(`the platform double ended with ${server.exitCode}`);
    const log = readFileSync(logFile, 'utf8');
    rmSync(folder, { recursive: true, force: true });
    return log
      .split('\n')
      .filter((line) => line !== '')
      .map((line) => JSON.parse(line) as PlatformRequest);
  };
  return { baseUrl, stop: () => (stopped ??= stop()) };
}
