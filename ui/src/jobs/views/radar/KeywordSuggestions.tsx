// Target roles as chips in three groups; a chip fills the keyword field without searching.
import { useTranslation } from 'react-i18next';
import type { KeywordSuggestionGroups } from '../../keywordSuggestions';
import { roleLabel } from './roleLabels';

const groupTones = {
  best: 'border-blue-200 bg-blue-50 text-blue-700 hover:bg-blue-100 dark:border-blue-900 dark:bg-blue-950 dark:text-blue-300',
  related: 'border-emerald-200 bg-emerald-50 text-emerald-700 hover:bg-emerald-100 dark:border-emerald-900 dark:bg-emerald-950 dark:text-emerald-300',
  open: 'border-zinc-200 bg-zinc-50 text-zinc-600 hover:bg-zinc-100 dark:border-zinc-700 dark:bg-zinc-900 dark:text-zinc-300',
} as const;

const groupOrder = ['best', 'related', 'open'] as const;

export function KeywordSuggestions({ groups, onPick, disabled }: { groups: KeywordSuggestionGroups; onPick(keyword: string): void; disabled: boolean }) {
  const { t, i18n } = useTranslation();
  if (groupOrder.every((group) => groups[group].length === 0)) return null;
  return (
    <div className="space-y-1.5" data-testid="radar-suggestions">
      {groupOrder.map((group) =>
        groups[group].length === 0 ? null : (
          <div key={group} className="flex flex-wrap items-center gap-1.5" data-testid={`radar-suggestions-${group}`}>
            <span className="text-xs text-zinc-500">{t(`jobs.search.suggestions.${group}`)}</span>
            {groups[group].map((role) => (
              <button
                key={role}
                type="button"
                disabled={disabled}
                onClick={() => onPick(role)}
                className={`rounded-full border px-2.5 py-0.5 text-xs transition disabled:opacity-50 ${groupTones[group]}`}
              >
                {roleLabel(role, i18n.language)}
              </button>
            ))}
          </div>
        ),
      )}
      {groups.profileEmpty ? <p className="text-xs text-zinc-500">{t('jobs.search.suggestions.emptyProfile')}</p> : null}
    </div>
  );
}
