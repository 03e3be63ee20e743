// The four ways a client function calls the host, which differ only in what a failure becomes.
import { invokeCommand, isDesktopRuntime } from './bridge';
import { platformRequestFailedText } from './hostCallTexts';

export function warnFallback(command: string, error: unknown): void {
  console.warn(`[desktop-api] Falling back for ${command}.`, error);
}

// Reads that have a sensible empty answer: never reject, log and answer the fallback instead.
export async function invokeWithFallback<T>(command: string, fallback: T, args?: Record<string, unknown>): Promise<T> {
  try {
    return await invokeCommand<T>(command, args);
  } catch (error) {
    warnFallback(command, error);
    return fallback;
  }
}

export async function invokeSkillWithFallback<T>(command: string, fallback: T, args?: Record<string, unknown>): Promise<T> {
  try {
    return await invokeCommand<T>(command, args);
  } catch (error) {
    console.warn(`[skill-api] Falling back for ${command}.`, error);
    return fallback;
  }
}

// Skill writes have no fallback: outside the desktop program they refuse before calling anything.
export function invokeSkillWrite<T>(functionName: string, command: string, args?: Record<string, unknown>): Promise<T> {
  if (!isDesktopRuntime()) return Promise.reject(new Error(`${functionName} requires the desktop runtime`));
  return invokeCommand<T>(command, args);
}

export class PlatformRequestError extends Error {
  readonly code: string;
  readonly status: number;

  constructor(message: string, code: string, status: number) {
    super(message || platformRequestFailedText());
    this.name = 'PlatformRequestError';
    this.code = code;
    this.status = status;
  }
}

// Platform commands fail with the JSON text of {status, code, message}; anything else that
// fails them (argument decoding, a missing bridge) arrives as a plain Error.
export function toPlatformRequestError(failure: unknown): Error {
  if (failure instanceof Error) return failure;
  if (typeof failure !== 'string') return new Error(String(failure));
  let parsed: unknown;
  try {
    parsed = JSON.parse(failure);
  } catch {
    return new Error(failure);
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) return new Error(failure);
  const record = parsed as { message?: unknown; code?: unknown; status?: unknown };
  if (typeof record.message !== 'string') return new Error(failure);
  const code = typeof record.code === 'string' ? record.code : 'unknown';
  const status = typeof record.status === 'number' ? record.status : 0;
  return new PlatformRequestError(record.message, code, status);
}

export async function invokePlatform<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  try {
    return await invokeCommand<T>(command, args);
  } catch (failure) {
    throw toPlatformRequestError(failure);
  }
}
