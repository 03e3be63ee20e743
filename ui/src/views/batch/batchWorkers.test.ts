import { describe, expect, it } from 'vitest';
import { runWithWorkers } from './batchWorkers';

function deferred() {
  let resolve!: () => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<void>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('runWithWorkers', () => {
  it('runs two at once in list order and starts the third only when one finishes', async () => {
    const gates = [deferred(), deferred(), deferred()];
    const started: string[] = [];
    let running = 0;
    let most = 0;
    const done = runWithWorkers(['a', 'b', 'c'], 2, async (item, index) => {
      started.push(item);
      running += 1;
      most = Math.max(most, running);
      await gates[index].promise;
      running -= 1;
      return item.toUpperCase();
    });
    await settle();
    expect(started).toEqual(['a', 'b']);
    gates[1].resolve();
    await settle();
    expect(started).toEqual(['a', 'b', 'c']);
    gates[0].resolve();
    gates[2].resolve();
    expect((await done).map((result) => result.status === 'fulfilled' && result.value)).toEqual(['A', 'B', 'C']);
    expect(most).toBe(2);
  });

  it('records a failure against its item and keeps the worker going', async () => {
    const results = await runWithWorkers([1, 2, 3, 4], 2, async (item) => {
      if (item === 2) throw new Error('no context');
      return item * 10;
    });
    expect(results.map((result) => (result.status === 'fulfilled' ? result.value : (result.reason as Error).message))).toEqual([10, 'no context', 30, 40]);
  });

  it('finishes at once for an empty list', async () => {
    expect(await runWithWorkers([], 2, async () => 1)).toEqual([]);
  });
});
