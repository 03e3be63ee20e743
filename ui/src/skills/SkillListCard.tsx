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
    // The card's text is the button that picks the skill and the switch sits beside it, not
    // inside it: one control in another is neither announced nor reached as either. A click
    // anywhere on the card picks it too.
    <div
      data-testid={`skill-card-${skill.id}`}
      className={cn(
        'flex cursor-pointer items-start gap-3 rounded-lg border bg-vq-surface p-3 has-[button:focus-visible]:ring-2 has-[button:focus-visible]:ring-violet-300',
        selected ? 'border-violet-500 ring-2 ring-violet-200 dark:ring-violet-900' : 'border-vq-line',
      )}
      onClick={onSelect}
    >
      <button type="button" aria-pressed={selected} className="min-w-0 flex-1 text-left outline-none">
        <span className="flex items-center gap-2">
          <span className="truncate font-semibold">{shownSkillName(text, skill)}</span>
          <SkillSourceBadge source={skill.source} text={text} />
        </span>
        {skill.description && <span className="mt-1 line-clamp-2 block text-xs text-zinc-500 dark:text-zinc-400">{shownSkillDescription(text, skill)}</span>}
        <span className="mt-1 flex items-center gap-2 text-[11px] text-zinc-400">
          <span>v{skill.version}</span>
          <span className="truncate font-mono">{skill.id}</span>
        </span>
      </button>
      <span onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
        <Switch checked={skill.enabled} onCheckedChange={onToggleEnabled} aria-label={text('skill.management.enabled', '启用')} />
      </span>
    </div>
  );
}
