// A read-only view over a list of skills: which capabilities serve a scenario, which capability
// a selection names, and the system prompt a chosen capability assembles.
import { listOf, type Skill, type SkillCapability, type SkillMatchOn, type SkillReference } from './skillRecords';

export interface SkillCapabilityOption {
  skillId: string;
  skillName: string;
  capabilityId: string;
  capabilityName: string;
  capabilityDescription: string;
  skillIcon: string | null | undefined;
}

export type SkillVariableValues = Record<string, string | null | undefined>;

export interface SkillPromptOptions {
  variables?: SkillVariableValues;
  resumeContent?: string;
  jdContent?: string;
}

const placeholder = /\{\{\s*([A-Za-z0-9_]+)\s*\}\}/g;

// Variable names come from skill packages: "constructor" or "__proto__" must read the map's own
// entry, never what every object inherits.
function variableValue(variables: SkillVariableValues, name: string): string | null | undefined {
  return Object.prototype.hasOwnProperty.call(variables, name) ? variables[name] : undefined;
}

function hasContent(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

// A selection is the skill id, ":" and the capability id; the capability id is everything after
// the first colon, so a capability id may hold colons of its own.
export function resolveSkillSelection(skills: readonly Skill[], selection: string | null | undefined): { capability: SkillCapability; skill: Skill } | null {
  const colon = selection ? selection.indexOf(':') : -1;
  if (!selection || colon <= 0) return null;
  return new SkillRegistry(skills).getCapability(selection.slice(0, colon), selection.slice(colon + 1));
}

export class SkillRegistry {
  readonly skills: readonly Skill[];

  constructor(skills: readonly Skill[] = []) {
    this.skills = skills;
  }

  withSkills(skills: readonly Skill[]): SkillRegistry {
    return new SkillRegistry(skills);
  }

  getCapabilitiesForScenario(scenarioId: string): SkillCapabilityOption[] {
    const options: SkillCapabilityOption[] = [];
    for (const skill of this.skills) {
      if (!skill.enabled) continue;
      for (const capability of listOf(skill.capabilities)) {
        if (!this.matchesScenario(capability.matchOn, scenarioId)) continue;
        options.push({
          skillId: skill.id,
          skillName: skill.name,
          capabilityId: capability.id,
          capabilityName: capability.name,
          capabilityDescription: capability.description,
          skillIcon: skill.icon,
        });
      }
    }
    return options;
  }

  // Ignores `enabled` and the scenarios on purpose: a stored selection still resolves after its
  // skill is switched off or its scenario unticked.
  getCapability(skillId: string, capabilityId: string): { capability: SkillCapability; skill: Skill } | null {
    for (const skill of this.skills) {
      if (skill.id !== skillId) continue;
      const capability = listOf(skill.capabilities).find((entry) => entry.id === capabilityId);
      if (capability) return { capability, skill };
    }
    return null;
  }

  matchesScenario(matchOn: SkillMatchOn | null | undefined, scenarioId: string): boolean {
    return listOf(matchOn?.scenarios).includes(scenarioId);
  }

  shouldLoadReference(reference: SkillReference, scenarioId: string, variables: SkillVariableValues): boolean {
    const scenarioCondition = hasContent(reference.whenScenario) ? reference.whenScenario : null;
    const variableCondition = hasContent(reference.whenVariable) ? reference.whenVariable : null;
    if (scenarioCondition === null && variableCondition === null) return true;
    if (scenarioCondition !== null && scenarioCondition === scenarioId) return true;
    if (variableCondition !== null) {
      const equals = variableCondition.indexOf('=');
      if (equals >= 1) {
        const name = variableCondition.slice(0, equals).trim();
        const expected = variableCondition.slice(equals + 1).trim().toLowerCase();
        const actual = (variableValue(variables, name) ?? '').trim().toLowerCase();
        if (expected !== '' && expected === actual) return true;
      }
    }
    return false;
  }

  formatReference(reference: SkillReference): string {
    return `--- ${reference.label} (${reference.filename}) ---\n${reference.content.trim()}`;
  }

  interpolateVariables(text: string, variables: SkillVariableValues): string {
    if (Object.keys(variables).length === 0) return text;
    return text.replace(placeholder, (whole, name: string) => {
      const value = variableValue(variables, name);
      return value === null || value === undefined ? whole : value;
    });
  }

  buildSystemPrompt(scenarioId: string, capability: SkillCapability, skill: Skill, options: SkillPromptOptions = {}): string {
    const variables = options.variables ?? {};
    const pieces = [this.interpolateVariables(capability.prompt, variables)];
    for (const reference of listOf(skill.references)) {
      if (this.shouldLoadReference(reference, scenarioId, variables)) pieces.push(this.formatReference(reference));
    }
    if (hasContent(options.resumeContent)) pieces.push(`--- 简历内容 ---\n${options.resumeContent.trim()}`);
    if (hasContent(options.jdContent)) pieces.push(`--- 岗位描述 ---\n${options.jdContent.trim()}`);
    return pieces.filter((piece) => piece.trim() !== '').join('\n\n');
  }
}
