// The optional skill of one AI scenario: the user's pick in this view (else the stored default),
// the prompt it builds, and the picker with the skill's variables. Every pick is stored at once as
// the scenario's default; when that fails the pick still holds for this view and the failure is
// shown. Without a selection the dialog sends its own built-in prompt.
import { useEffect, useMemo, useState } from 'react';
import { resolveSkillSelection, SkillRegistry } from './SkillRegistry';
import type { Skill } from './skillRecords';
import { SkillSelector } from './SkillSelector';
import { useSkillText } from './skillTexts';
import { SkillVariablesForm } from './SkillVariablesForm';
import { useSkillsStore, type VariableValuesBySkill } from './skillsStore';

// The capability prompt alone: the resume and any job description stay in the user prompt,
// each after its own label, and are never laid into the system prompt.
export function skillSystemPrompt(skills: readonly Skill[], scenarioId: string, selection: string | null, values: VariableValuesBySkill): string | null {
  const found = resolveSkillSelection(skills, selection);
  if (!found) return null;
  return new SkillRegistry(skills).buildSystemPrompt(scenarioId, found.capability, found.skill, { variables: values[found.skill.id] ?? {} });
}

export function useScenarioSkill(scenarioId: string) {
  const skills = useSkillsStore((state) => state.skills);
  const stored = useSkillsStore((state) => state.defaultSelections[scenarioId] ?? null);
  const values = useSkillsStore((state) => state.variableValues);
  const [picked, setPicked] = useState<string | null | undefined>(undefined);
  const [saveFailure, setSaveFailure] = useState<string | null>(null);
  const selection = picked === undefined ? stored : picked;

  useEffect(() => {
    const store = useSkillsStore.getState();
    void store.loadSkills();
    void store.loadSettings();
  }, []);

  const chosen = useMemo(() => resolveSkillSelection(skills, selection), [skills, selection]);

  return {
    selection,
    chosen,
    saveFailure,
    systemPrompt: () => skillSystemPrompt(skills, scenarioId, selection, values),
    choose: (next: string | null) => {
      setPicked(next);
      setSaveFailure(null);
      void useSkillsStore
        .getState()
        .setDefaultSelection(scenarioId, next)
        .then((settings) => {
          if (settings === null) setSaveFailure(useSkillsStore.getState().error ?? '');
        });
    },
  };
}

export type ScenarioSkill = ReturnType<typeof useScenarioSkill>;

// Says that the pick holds for this view only, when storing it as the default failed.
export function SkillSaveFailure({ scenarioId, skill }: { scenarioId: string; skill: ScenarioSkill }) {
  const text = useSkillText();
  if (skill.saveFailure === null) return null;
  return (
    <p role="alert" className="text-xs text-red-600" data-testid={`scenario-skill-failure-${scenarioId}`}>
      {text('skill.defaultSaveFailed', '未能把该技能保存为下次的默认选择（{reason}）；本次仍会使用它。', { reason: skill.saveFailure })}
    </p>
  );
}

export function ScenarioSkillPicker({ scenarioId, skill, disabled }: { scenarioId: string; skill: ScenarioSkill; disabled?: boolean }) {
  return (
    <div className="grid gap-2" data-testid={`scenario-skill-${scenarioId}`}>
      <SkillSelector scenarioId={scenarioId} value={skill.selection} onChange={skill.choose} disabled={disabled} />
      <SkillSaveFailure scenarioId={scenarioId} skill={skill} />
      <SkillVariablesForm skill={skill.chosen?.skill} capability={skill.chosen?.capability} />
    </div>
  );
}
