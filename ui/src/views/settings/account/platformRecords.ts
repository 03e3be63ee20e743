// The platform answers the account section reads, and the rules it shows them by.
import { formatCredits } from '../../../lib/formatCredits';

export type IdentitySource = 'current' | 'legacy';

export interface PlatformAccountSnapshot {
  deviceId: string;
  userId: string;
  creditsMilli: number;
  planId: number | null;
  planExpireAt: string | null;
  hwHint: string;
  installId: string;
  baseUrl: string;
  onlineCount: number | null;
  deviceStatus: number | null;
  phoneBound: boolean;
  emailBound: boolean;
  freeGrantedMilli: number;
  emailBonusGranted: boolean;
  emailBonusMilli: number;
}

export interface DeviceRecoveryCandidate {
  source: IdentitySource;
  state: string;
  deviceHint: string | null;
  accountHint: string | null;
  creditsMilli: number | null;
}

export interface DeviceRecoveryStatus {
  active: IdentitySource | null;
  candidates: DeviceRecoveryCandidate[];
}

// The device can be switched only when there is something to choose: a device of the older
// installation, or one that is not verified.
export function needsRecoveryChoice(status: DeviceRecoveryStatus | null): boolean {
  return (status?.candidates ?? []).some((candidate) => candidate.source === 'legacy' || candidate.state !== 'verified');
}

export function emailBonusOffered(account: PlatformAccountSnapshot): boolean {
  return !account.emailBound && !account.emailBonusGranted && account.emailBonusMilli > 0;
}

export const DEVICE_RATE_LIMITED = 2;
export const DEVICE_DISABLED = 3;

export function lastEight(text: string): string {
  return Array.from(text).slice(-8).join('');
}

export function signedCredits(milli: number): string {
  const text = formatCredits(milli);
  return milli > 0 ? `+${text}` : text;
}

export interface LedgerAdjustment {
  note: string;
  deltaMilli: number;
}

export interface LedgerItem {
  id: string;
  kind: string;
  label: string;
  createdAt: unknown;
  deltaMilli: number;
  balanceAfterMilli: number | null;
  refunded: boolean;
  adjustments: LedgerAdjustment[];
}

export interface LedgerPage {
  items: LedgerItem[];
  total: number;
  summary: { consumedMilli: number; grantedMilli: number; refundedMilli: number } | null;
}

const numberOr = <T>(value: unknown, fallback: T): number | T => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);
const objectOf = (value: unknown): Record<string, unknown> =>
  value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

// The host passes the platform's ledger answer on unchecked; members of another kind read as
// absent so one odd row cannot break the list.
export function readLedgerPage(answer: unknown): LedgerPage {
  const reply = objectOf(answer);
  const items = (Array.isArray(reply.items) ? reply.items : []).map((entry, index): LedgerItem => {
    const item = objectOf(entry);
    const adjustments = (Array.isArray(item.adjustments) ? item.adjustments : []).map((raw) => {
      const adjustment = objectOf(raw);
      const note = typeof adjustment.memo === 'string' ? adjustment.memo : typeof adjustment.reason === 'string' ? adjustment.reason : '';
      return { note, deltaMilli: numberOr(adjustment.deltaMilli, 0) };
    });
    return {
      id: typeof item.id === 'string' || typeof item.id === 'number' ? String(item.id) : `row-${index}`,
      kind: typeof item.kind === 'string' ? item.kind : '',
      label: typeof item.label === 'string' ? item.label : '',
      createdAt: item.createdAt,
      deltaMilli: numberOr(item.deltaMilli, 0),
      balanceAfterMilli: numberOr(item.balanceAfterMilli, null),
      refunded: item.refunded === true,
      adjustments,
    };
  });
  const summary = objectOf(reply.summary);
  return {
    items,
    total: numberOr(reply.total, items.length),
    summary:
      reply.summary === undefined || reply.summary === null
        ? null
        : { consumedMilli: numberOr(summary.consumedMilli, 0), grantedMilli: numberOr(summary.grantedMilli, 0), refundedMilli: numberOr(summary.refundedMilli, 0) },
  };
}

// Epoch milliseconds or a date text, shown as local date and minute; anything else as given.
export function ledgerTime(createdAt: unknown): string {
  if (typeof createdAt !== 'number' && typeof createdAt !== 'string') return '';
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return String(createdAt);
  const two = (value: number) => String(value).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
