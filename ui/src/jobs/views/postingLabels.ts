// The source and pay of a posting as a row or card shows them. The stored source label and the
// pay placeholder were written in Chinese when the posting was saved, so the known ones are
// named from the interface texts; anything else is the site's own wording.
import type { TFunction } from 'i18next';

const sourceKeys: Record<string, string> = {
  web: 'jobs.library.sourceWeb',
  manual: 'jobs.library.sourceManual',
  ncss: 'jobs.library.sourceOfficialSite',
};

const NEGOTIABLE = '面议';

export function postingSourceText(posting: { source: string; sourceLabel: string }, t: TFunction): string {
  const key = sourceKeys[posting.source];
  return key ? t(key) : posting.sourceLabel || posting.source;
}

export function postingSalaryText(salary: string, t: TFunction): string {
  return salary.trim() === NEGOTIABLE ? t('jobs.library.salaryNegotiable') : salary;
}
