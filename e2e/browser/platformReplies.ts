// The platform commands' answers as the host writes them, for the bridge double: records with
// every key in the host's order, and failures as the JSON text of {status, code, message}.
import type { Answer } from './bridgeDouble';

export function platformFailure(status: number, code: string, message: string): Answer {
  return { reject: JSON.stringify({ status, code, message }) };
}

export function accountSnapshot(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    deviceId: 'dev-0000-0000-4a1b2c3d',
    userId: 'usr-0000-0000-9e8f7a6b',
    creditsMilli: 12500,
    planId: null,
    planExpireAt: null,
    hwHint: '3f9a1c0e',
    installId: 'install-1',
    baseUrl: 'https://api.vendrasi.test',
    onlineCount: null,
    deviceStatus: 1,
    phoneBound: false,
    emailBound: true,
    freeGrantedMilli: 0,
    emailBonusGranted: true,
    emailBonusMilli: 0,
    ...overrides,
  };
}

export function registration(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    deviceId: 'dev-0000-0000-4a1b2c3d',
    userId: 'usr-0000-0000-9e8f7a6b',
    freeGranted: false,
    creditsMilli: 12500,
    hwHint: '3f9a1c0e',
    installId: 'install-1',
    baseUrl: 'https://api.vendrasi.test',
    ...overrides,
  };
}

export interface RecoveryCandidate {
  source: 'current' | 'legacy';
  state: string;
  deviceHint: string | null;
  accountHint: string | null;
  creditsMilli: number | null;
}

export function recoveryStatus(active: 'current' | 'legacy' | null, candidates: RecoveryCandidate[]): Record<string, unknown> {
  return { active, candidates };
}

// A ledger page of `count` records numbered from `first`, as the platform answers it.
export function ledgerPage(first: number, count: number, total: number): Record<string, unknown> {
  return {
    items: Array.from({ length: count }, (_, index) => {
      const id = first + index;
      return {
        id: `led-${id}`,
        kind: id % 2 === 0 ? 'grant' : 'consume',
        label: `record ${id}`,
        createdAt: '2026-03-01T08:00:00Z',
        deltaMilli: id % 2 === 0 ? 1000 : -250,
        balanceAfterMilli: 10000 + id * 1000,
        refunded: false,
        adjustments: [],
      };
    }),
    total,
    summary: { consumedMilli: 5250, grantedMilli: 20000, refundedMilli: 0 },
  };
}

export function modelList(items: Record<string, unknown>[]): Record<string, unknown> {
  return { items };
}

export function announcementsReply(items: Record<string, unknown>[]): Record<string, unknown> {
  return { items };
}

// What the update service offers: 1.9.0 over the running 1.8.12, unless overridden.
export function updateCheck(overrides: Record<string, unknown> = {}) {
  return {
    checkedAtEpochMs: 1,
    updateAvailable: true,
    currentVersion: '1.8.12',
    latestVersion: '1.9.0',
    target: 'linux-x86_64',
    downloadUrl: 'https://updates.example/quorvane-1.9.0.pkg',
    notes: '## Added\n- Job radar [details](https://github.com/example/quorvane/pull/7)\n- Faster export, see the [guide](https://docs.example/guide)',
    pubDate: '2026-12-01T10:00:00Z',
    force: false,
    minSupportedVersion: null,
    ...overrides,
  };
}
