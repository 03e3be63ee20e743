// Each test file runs in a VM context whose global is jsdom's window, which has no Web Crypto;
// the web views the interface runs in have it, so the context gets Node's implementation.
import { webcrypto } from 'node:crypto';

if (!globalThis.crypto?.subtle) {
  Object.defineProperty(globalThis, 'crypto', { value: webcrypto, configurable: true });
}
