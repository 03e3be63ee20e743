import { cn } from '../lib/cn';
import type { SkillText } from './skillTexts';

// "builtin" and "imported" have their own colour; any other source shows as imported, in grey.
export function SkillSourceBadge({ source, text }: { source: string; text: SkillText }) {
  const builtin = source === 'builtin';
  const label = builtin ? text('skill.management.sourceBuiltin', '内置') : text('skill.management.sourceImported', '导入');
  const tone = builtin
    ? 'bg-blue-50 text-blue-700 dark:bg-blue-950 dark:text-blue-300'
    : source === 'imported'
      ? 'bg-green-50 text-green-700 dark:bg-green-950 dark:text-green-300'
      : 'bg-zinc-100 text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300';
  return <span className={cn('shrink-0 rounded px-1.5 py-0.5 text-[10px] font-medium', tone)}>{label}</span>;
}
