// Texts of the skills views: the resource text of a key, or the Chinese text written at the
// call when the key has none (the lookup answers the key itself then).
import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { getSkillScenario } from './scenarios';

export type SkillText = (key: string, fallback: string, values?: Record<string, string>) => string;

function fill(text: string, values: Record<string, string> = {}): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? values[name] : whole));
}

export function useSkillText(): SkillText {
  const { t } = useTranslation();
  return useCallback<SkillText>(
    (key, fallback, values) => {
      const text = t(key, values ?? {});
      return text === key ? fill(fallback, values) : text;
    },
    [t],
  );
}

export function scenarioName(text: SkillText, scenarioId: string): string {
  return text(`skill.scenario.${scenarioId}`, getSkillScenario(scenarioId)?.name ?? scenarioId);
}

// The built-in skills are stored by the host with their Chinese texts; the interface names them,
// and their one capability, in its own language by the skill's id. Imported skills are the
// user's and keep the texts of their package.
interface ShownSkill {
  id: string;
  source?: string | null;
  name: string;
  description?: string | null;
}

type BuiltinField = 'name' | 'description' | 'capabilityName' | 'capabilityDescription';

export function builtinSkillText(text: SkillText, skill: Pick<ShownSkill, 'id' | 'source'> | undefined, field: BuiltinField, stored: string): string {
  if (!skill || skill.source !== 'builtin') return stored;
  return text(`skill.builtin.${skill.id}.${field}`, stored);
}

export const shownSkillName = (text: SkillText, skill: ShownSkill): string => builtinSkillText(text, skill, 'name', skill.name);
export const shownSkillDescription = (text: SkillText, skill: ShownSkill): string => builtinSkillText(text, skill, 'description', skill.description ?? '');
