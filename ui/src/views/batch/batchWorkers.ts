// A fixed number of workers over one shared cursor: each takes the next item in list order when
// it is free, so at most `workerCount` items run at once and the order of starts is the list's.

export async function runWithWorkers<T, R>(
  items: readonly T[],
  workerCount: number,
  run: (item: T, index: number) => Promise<R>,
): Promise<PromiseSettledResult<R>[]> {
  const results: PromiseSettledResult<R>[] = new Array(items.length);
  let cursor = 0;
  const worker = async () => {
    while (cursor < items.length) {
      const index = cursor;
      cursor += 1;
      try {
        results[index] = { status: 'fulfilled', value: await run(items[index], index) };
      } catch (reason) {
        // One item's failure is its own; the worker goes on with the next.
        results[index] = { status: 'rejected', reason };
      }
    }
  };
  await Promise.all(Array.from({ length: Math.max(0, Math.min(workerCount, items.length)) }, worker));
  return results;
}
