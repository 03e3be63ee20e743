// The optional skill of one AI scenario: the stored default selection, the prompt it builds,
// and the picker with the skill's variables. Without a selection the dialog sends its own
// built-in prompt.
import { useEffect, useMemo } from 'react';
import { SkillRegistry } from '../../skills/SkillRegistry';
import type { Skill } from '../../skills/skillRecords';
import { SkillSelector } from '../../skills/SkillSelector';
import { SkillVariablesForm } from '../../skills/SkillVariablesForm';
import { useSkillsStore, type VariableValuesBySkill } from '../../skills/skillsStore';

// The capability prompt alone: the resume and any job description stay in the user prompt,
// each after its own label, and are never laid into the system prompt.
export function skillSystemPrompt(skills: readonly Skill[], scenarioId: string, selection: string | null, values: VariableValuesBySkill): string | null {
  const found = selectedCapability(skills, selection);
  if (!found) return null;
  return new SkillRegistry(skills).buildSystemPrompt(scenarioId, found.capability, found.skill, { variables: values[found.skill.id] ?? {} });
}

// A selection is the skill id, ":" and the capability id.
function selectedCapability(skills: readonly Skill[], selection: string | null) {
  const colon = selection ? selection.indexOf(':') : -1;
  if (!selection || colon <= 0) return null;
  return new SkillRegistry(skills).getCapability(selection.slice(0, colon), selection.slice(colon + 1));
}

export function useScenarioSkill(scenarioId: string) {
  const skills = useSkillsStore((state) => state.skills);
  const selection = useSkillsStore((state) => state.defaultSelections[scenarioId] ?? null);
  const values = useSkillsStore((state) => state.variableValues);

  useEffect(() => {
    const store = useSkillsStore.getState();
    void store.loadSkills();
    void store.loadSettings();
  }, []);

  const chosen = useMemo(() => selectedCapability(skills, selection), [skills, selection]);

  return {
    selection,
    chosen,
    systemPrompt: () => skillSystemPrompt(skills, scenarioId, selection, values),
    choose: (next: string | null) => void useSkillsStore.getState().setDefaultSelection(scenarioId, next),
  };
}

export function ScenarioSkillPicker({ scenarioId, skill, disabled }: { scenarioId: string; skill: ReturnType<typeof useScenarioSkill>; disabled?: boolean }) {
  return (
    <div className="grid gap-2" data-testid={`scenario-skill-${scenarioId}`}>
      <SkillSelector scenarioId={scenarioId} value={skill.selection} onChange={skill.choose} disabled={disabled} />
      <SkillVariablesForm skill={skill.chosen?.skill} capability={skill.chosen?.capability} />
    </div>
  );
}
