import { Switch } from '../components/ui/switch';
import { cn } from '../lib/cn';
import { SkillSourceBadge } from './SkillBadge';
import type { Skill } from './skillRecords';
import { shownSkillDescription, shownSkillName, useSkillText } from './skillTexts';

export interface SkillListCardProps {
  skill: Skill;
  selected: boolean;
  onSelect(): void;
  onToggleEnabled(enabled: boolean): void;
}

export function SkillListCard({ skill, selected, onSelect, onToggleEnabled }: SkillListCardProps) {
  const text = useSkillText();
  return (
    <div
      role="button"
      tabIndex={0}
      aria-pressed={selected}
      data-testid={`skill-card-${skill.id}`}
      className={cn(
        'flex cursor-pointer items-start gap-3 rounded-lg border bg-vq-surface p-3 text-left outline-none focus-visible:ring-2 focus-visible:ring-violet-300',
        selected ? 'border-violet-500 ring-2 ring-violet-200 dark:ring-violet-900' : 'border-vq-line',
      )}
      onClick={onSelect}
      onKeyDown={(event) => {
        if (event.target !== event.currentTarget) return;
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onSelect();
        }
      }}
    >
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <span className="truncate font-semibold">{shownSkillName(text, skill)}</span>
          <SkillSourceBadge source={skill.source} text={text} />
        </div>
        {skill.description && <p className="mt-1 line-clamp-2 text-xs text-zinc-500 dark:text-zinc-400">{shownSkillDescription(text, skill)}</p>}
        <div className="mt-1 flex items-center gap-2 text-[11px] text-zinc-400">
          <span>v{skill.version}</span>
          <span className="truncate font-mono">{skill.id}</span>
        </div>
      </div>
      <span onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
        <Switch checked={skill.enabled} onCheckedChange={onToggleEnabled} aria-label={text('skill.management.enabled', '启用')} />
      </span>
    </div>
  );
}
