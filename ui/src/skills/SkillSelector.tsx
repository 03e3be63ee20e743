// The compact picker of a skill capability for one AI scenario. Its value is a selection text
// (skill id, ":" and capability id); the default entry stands for the view's own prompt.
import { useMemo } from 'react';
import { SkillRegistry } from './SkillRegistry';
import { builtinSkillText, useSkillText } from './skillTexts';
import { useSkillsStore } from './skillsStore';

export const DEFAULT_ENTRY = '__default__';

export interface SkillSelectorProps {
  scenarioId: string;
  value?: string | null;
  onChange(selection: string | null): void;
  disabled?: boolean;
  required?: boolean;
}

export function SkillSelector({ scenarioId, value, onChange, disabled, required }: SkillSelectorProps) {
  const text = useSkillText();
  const skills = useSkillsStore((state) => state.skills);
  const options = useMemo(() => new SkillRegistry(skills).getCapabilitiesForScenario(scenarioId), [skills, scenarioId]);
  const skillOf = (id: string) => skills.find((skill) => skill.id === id);
  const defaultLabel = text('skill.selectorDefault', '默认助手');
  const chosen = typeof value === 'string' && value !== '' ? value : null;
  const shown = chosen ?? (required ? '' : DEFAULT_ENTRY);
  // A stored selection whose skill is gone, off or no longer matching stays the value; it shows
  // as no entry rather than as the default, which it is not.
  const stale = chosen !== null && !options.some((option) => `${option.skillId}:${option.capabilityId}` === chosen);

  return (
    <span className="relative inline-flex max-w-[180px] items-center rounded-full border border-vq-line bg-vq-surface px-2 py-0.5 text-[11px]">
      <span aria-hidden="true" className="mr-1.5 size-1.5 shrink-0 rounded-full bg-violet-500" />
      <select
        aria-label={text('skill.selectorLabel', 'Skill')}
        data-testid={`skill-selector-${scenarioId}`}
        className="min-w-0 max-w-full cursor-pointer truncate bg-transparent text-[11px] outline-none disabled:cursor-not-allowed"
        value={shown}
        disabled={disabled}
        required={required}
        onChange={(event) => onChange(event.target.value === DEFAULT_ENTRY ? null : event.target.value)}
      >
        {required ? (
          <option value="" disabled hidden>
            {defaultLabel}
          </option>
        ) : (
          <option value={DEFAULT_ENTRY}>{defaultLabel}</option>
        )}
        {stale && <option value={chosen} disabled hidden />}
        {options.map((option) => {
          const selection = `${option.skillId}:${option.capabilityId}`;
          return (
            <option key={selection} value={selection} title={builtinSkillText(text, skillOf(option.skillId), 'capabilityDescription', option.capabilityDescription)}>
              {builtinSkillText(text, skillOf(option.skillId), 'capabilityName', option.capabilityName)}
            </option>
          );
        })}
      </select>
    </span>
  );
}
