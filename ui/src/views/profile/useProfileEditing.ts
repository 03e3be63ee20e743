// Loading the career profile and saving it 800 ms after the last change; a change still waiting
// when the page is left goes out at once.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getCareerProfile, saveCareerProfile } from '../../desktop/client';
import { errorText } from '../../lib/errorText';
import type { CareerProfile } from '../../records/careerProfile';
import { normalizeLoadedProfile } from './profileModel';

export const PROFILE_SAVE_DELAY_MS = 800;
export type ProfileSaveStatus = { kind: 'idle' } | { kind: 'saving' } | { kind: 'saved' } | { kind: 'failed'; message: string };

export function useProfileEditing(onLeaveFailure: (message: string) => void) {
  const [profile, setProfile] = useState<CareerProfile | null>(null);
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [status, setStatus] = useState<ProfileSaveStatus>({ kind: 'idle' });
  const current = useRef<CareerProfile | null>(null);
  const waiting = useRef<CareerProfile | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const loadRound = useRef(0);
  const mounted = useRef(true);
  const leaveFailure = useRef(onLeaveFailure);
  leaveFailure.current = onLeaveFailure;

  const load = useCallback(async () => {
    const round = ++loadRound.current;
    setLoading(true);
    setLoadFailed(false);
    try {
      const loaded = normalizeLoadedProfile(await getCareerProfile());
      if (round !== loadRound.current || !mounted.current) return;
      current.current = loaded;
      setProfile(loaded);
    } catch (error) {
      if (round !== loadRound.current || !mounted.current) return;
      console.error('Failed to load career profile:', error);
      setLoadFailed(true);
    } finally {
      if (round === loadRound.current && mounted.current) setLoading(false);
    }
  }, []);

  const send = useCallback(async (toSave: CareerProfile) => {
    if (mounted.current) setStatus({ kind: 'saving' });
    try {
      await saveCareerProfile(toSave as unknown as Record<string, unknown>);
      if (mounted.current) setStatus({ kind: 'saved' });
    } catch (error) {
      console.error('Failed to save career profile:', error);
      if (mounted.current) setStatus({ kind: 'failed', message: errorText(error) });
      else leaveFailure.current(errorText(error));
    }
  }, []);

  const clearTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  const update = useCallback(
    (change: (profile: CareerProfile) => CareerProfile) => {
      if (!current.current) return;
      const next = change(current.current);
      current.current = next;
      waiting.current = next;
      setProfile(next);
      clearTimer();
      timer.current = setTimeout(() => {
        timer.current = null;
        const toSave = waiting.current;
        waiting.current = null;
        if (toSave) void send(toSave);
      }, PROFILE_SAVE_DELAY_MS);
    },
    [send],
  );

  const saveNow = useCallback(() => {
    clearTimer();
    waiting.current = null;
    if (current.current) void send(current.current);
  }, [send]);

  useEffect(() => {
    mounted.current = true;
    void load();
    return () => {
      mounted.current = false;
      clearTimer();
      const pending = waiting.current;
      waiting.current = null;
      if (pending) void send(pending);
    };
  }, [load, send]);

  return { profile, loading, loadFailed, status, load, update, saveNow };
}
