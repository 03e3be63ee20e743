// The account section's state and operations: the account and the device recovery status as
// last read, one shown message, and the redeem, code-sending and binding operations.
import type { TFunction } from 'i18next';
import { useCallback, useEffect, useRef, useState } from 'react';
import { getDeviceRecoveryStatus, platformAccount, platformBindAccount, platformRedeem, platformRegister, platformSendVerifyCode } from '../../../desktop/client';
import { PlatformRequestError } from '../../../desktop/callStyles';
import { errorText } from '../../../lib/errorText';
import { formatCredits } from '../../../lib/formatCredits';
import type { DeviceRecoveryStatus, IdentitySource, PlatformAccountSnapshot } from './platformRecords';

export type AccountOperation = 'redeem' | 'sendCode' | 'bind';

export interface AccountMessage {
  tone: 'success' | 'error';
  text: string;
  // The technical report behind an error, shown under the user's words.
  details?: string;
}

// A platform that cannot be reached is said in the user's words; the transport's own report,
// with its addresses, goes to the details line. Other failures are the platform's own words.
function errorMessage(error: unknown, t: TFunction): AccountMessage {
  if (error instanceof PlatformRequestError && error.code === 'network_error') {
    return { tone: 'error', text: t('settings.ai.platformUnreachable'), details: error.message };
  }
  return { tone: 'error', text: errorText(error) };
}

const EMAIL_KIND = 'email';

async function readRecoveryStatus(): Promise<DeviceRecoveryStatus | null> {
  try {
    return (await getDeviceRecoveryStatus()) as DeviceRecoveryStatus;
  } catch {
    return null;
  }
}

export function useAccountSection(t: TFunction) {
  const texts = useRef(t);
  texts.current = t;
  const [account, setAccount] = useState<PlatformAccountSnapshot | null>(null);
  const [status, setStatus] = useState<DeviceRecoveryStatus | null>(null);
  const [loading, setLoading] = useState(true);
  const [operation, setOperation] = useState<AccountOperation | null>(null);
  const [message, setMessage] = useState<AccountMessage | null>(null);
  const [ledgerOpen, setLedgerOpen] = useState(false);
  const [redeemCode, setRedeemCode] = useState('');
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [codeSent, setCodeSent] = useState(false);

  // Answers whether the account could be read; the recovery status is read either way.
  const refresh = useCallback(async (): Promise<boolean> => {
    setLoading(true);
    let read = false;
    try {
      setAccount((await platformAccount()) as PlatformAccountSnapshot);
      read = true;
    } catch (error) {
      setAccount(null);
      setMessage(errorMessage(error, texts.current));
    }
    setStatus(await readRecoveryStatus());
    setLoading(false);
    return read;
  }, []);

  useEffect(() => {
    void refresh();
  }, [refresh]);

  const register = useCallback(
    async (source: IdentitySource | null) => {
      setLoading(true);
      setMessage(null);
      setLedgerOpen(false);
      try {
        await platformRegister(source);
      } catch (error) {
        const next = await readRecoveryStatus();
        setStatus(next);
        if (!next?.active) setAccount(null);
        setMessage(errorMessage(error, texts.current));
        setLoading(false);
        return;
      }
      if (source) {
        setRedeemCode('');
        setEmail('');
        setCode('');
        setCodeSent(false);
      }
      if (await refresh()) setMessage({ tone: 'success', text: texts.current('settings.ai.platformReconnected') });
    },
    [refresh],
  );

  // Runs one of the section's own operations with its message; the account is read again after
  // a success, since each of them may change the balance.
  const run = async (kind: AccountOperation, work: () => Promise<string>, after?: () => void) => {
    setOperation(kind);
    setMessage(null);
    let done: string;
    try {
      done = await work();
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error) });
      setOperation(null);
      return;
    }
    after?.();
    setMessage({ tone: 'success', text: done });
    setOperation(null);
    if (kind !== 'sendCode') await refresh();
  };

  const redeem = () => {
    const trimmed = redeemCode.trim();
    if (!trimmed) return Promise.resolve();
    return run(
      'redeem',
      async () => {
        const balance = ((await platformRedeem(trimmed)) as { balanceMilli?: unknown } | null)?.balanceMilli;
        return typeof balance === 'number'
          ? texts.current('settings.account.redeem.done', { credits: formatCredits(balance) })
          : texts.current('settings.account.redeem.doneWithoutBalance');
      },
      () => setRedeemCode(''),
    );
  };

  // The reply may carry the code itself; it is never shown, so a code is always received by mail.
  const sendCode = () => {
    const target = email.trim();
    if (!target) return Promise.resolve();
    return run(
      'sendCode',
      async () => {
        const expiresIn = ((await platformSendVerifyCode(EMAIL_KIND, target)) as { expiresIn?: unknown } | null)?.expiresIn;
        return typeof expiresIn === 'number' && expiresIn > 0
          ? texts.current('settings.account.email.codeSent', { seconds: expiresIn })
          : texts.current('settings.account.email.codeSentWithoutExpiry');
      },
      () => setCodeSent(true),
    );
  };

  const bind = () => {
    const target = email.trim();
    const received = code.trim();
    if (!target || !received) return Promise.resolve();
    return run(
      'bind',
      async () => {
        const reply = ((await platformBindAccount(EMAIL_KIND, target, received)) ?? {}) as { merged?: unknown; emailBonusMilli?: unknown };
        const parts = [texts.current('settings.account.email.bindDone')];
        if (reply.merged === true) parts.push(texts.current('settings.account.email.merged'));
        if (typeof reply.emailBonusMilli === 'number' && reply.emailBonusMilli !== 0) {
          parts.push(texts.current('settings.account.email.bonus', { credits: formatCredits(reply.emailBonusMilli) }));
        }
        return parts.join('');
      },
      () => {
        setEmail('');
        setCode('');
        setCodeSent(false);
      },
    );
  };

  return {
    account,
    status,
    loading,
    operation,
    message,
    ledgerOpen,
    codeSent,
    inputs: { redeemCode, setRedeemCode, email, setEmail, code, setCode },
    refreshPressed: () => {
      setMessage(null);
      void refresh();
    },
    register: (source: IdentitySource | null) => void register(source),
    redeem: () => void redeem(),
    sendCode: () => void sendCode(),
    bind: () => void bind(),
    openLedger: () => setLedgerOpen(true),
    closeLedger: () => setLedgerOpen(false),
  };
}
