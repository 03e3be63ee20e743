// Skill records for the skills tests, complete as the host answers them.
import type { Skill, SkillCapability } from './skillRecords';

export function capability(id: string, scenarios: string[], overrides: Partial<SkillCapability> = {}): SkillCapability {
  return { id, name: `Cap ${id}`, description: `About ${id}`, matchOn: { scenarios }, prompt: `Prompt of ${id}`, outputFormat: 'stream', requiresTools: [], ...overrides };
}

export function skill(id: string, overrides: Partial<Skill> = {}): Skill {
  return {
    id,
    name: `Skill ${id}`,
    description: '',
    version: '1.0.0',
    author: null,
    source: 'imported',
    icon: null,
    tags: [],
    capabilities: [capability('default', ['cover-letter'])],
    references: [],
    requiredContext: [],
    variables: [],
    enabled: true,
    createdAtEpochMs: 1,
    updatedAtEpochMs: 1,
    ...overrides,
  };
}
