// A select box of the postings in the jobs library (the first 200), for a resume aimed at one.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { jobsListLibrary } from '../../../desktop/client';
import { isRecord } from '../../../templates/values';

export interface PickedJob {
  id: string;
  title: string;
  company: string;
  city: string;
}

const LIBRARY_LIMIT = 200;

function pickedJob(item: unknown): PickedJob | null {
  if (!isRecord(item) || typeof item.id !== 'string') return null;
  const text = (value: unknown) => (typeof value === 'string' ? value : '');
  return { id: item.id, title: text(item.title), company: text(item.company), city: text(item.city) };
}

export function TargetJobPicker({ value, onChange, disabled }: { value: string; onChange(id: string, job: PickedJob | null): void; disabled?: boolean }) {
  const { t } = useTranslation();
  const [jobs, setJobs] = useState<PickedJob[]>([]);
  useEffect(() => {
    let live = true;
    jobsListLibrary({ limit: LIBRARY_LIMIT })
      .then((library) => {
        if (live) setJobs((Array.isArray(library?.items) ? library.items : []).map(pickedJob).filter((job): job is PickedJob => job !== null));
      })
      .catch((error: unknown) => console.warn('Failed to list the jobs library:', error));
    return () => {
      live = false;
    };
  }, []);
  const label = t('generateResumeTargetJob', '目标岗位（可选）');
  return (
    <label className="mt-4 block text-sm">
      <span className="mb-1 block font-medium">{label}</span>
      <select
        aria-label={label}
        value={value}
        disabled={disabled}
        data-testid="target-job-picker"
        onChange={(event) => onChange(event.target.value, jobs.find((job) => job.id === event.target.value) ?? null)}
        className="w-full rounded-md border border-vq-line bg-transparent px-3 py-2 text-sm"
      >
        <option value="">{t('generateResumeNoTargetJob')}</option>
        {jobs.map((job) => (
          <option key={job.id} value={job.id}>
            {[job.title, job.company, job.city].filter((part) => part !== '').join(' · ')}
          </option>
        ))}
      </select>
    </label>
  );
}
