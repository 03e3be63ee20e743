// The bootstrap record, which the root route loads before anything is shown. Its read is sent
// as this module is evaluated, the first of the page's modules (main.tsx imports it first), so
// the host answers while the page sets up its texts, its router and its first render; the root
// loader then takes that answer instead of asking only after all of them.
import { getBootstrapContext } from '../desktop/client';
import type { BootstrapContext } from '../desktop/records';

let readAtStart: Promise<BootstrapContext> | undefined = getBootstrapContext();

// The first load takes the read sent at start; a later one reads the record again.
export function loadBootstrapContext(): Promise<BootstrapContext> {
  const read = readAtStart ?? getBootstrapContext();
  readAtStart = undefined;
  return read;
}
