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
