// The skill record as the host stores and answers it. The structured members are free JSON on
// the host; these are the shapes its producers write and the views read.
export interface SkillMatchOn {
  scenarios: string[];
  categories?: string[];
  keywords?: string[];
}

export interface SkillCapability {
  id: string;
  name: string;
  description: string;
  matchOn: SkillMatchOn;
  prompt: string;
  outputFormat?: string;
  requiresTools?: string[];
}

export interface SkillReference {
  key: string;
  label: string;
  filename: string;
  content: string;
  whenScenario?: string;
  whenVariable?: string;
}

export interface SkillRequiredContext {
  type: string;
  required: boolean;
  description: string;
}

export interface SkillVariableOption {
  value: string;
  label: string;
}

export interface SkillVariable {
  key: string;
  label: string;
  type?: string;
  options?: SkillVariableOption[];
  defaultValue?: string;
}

export interface Skill {
  id: string;
  name: string;
  description: string;
  version: string;
  author: string | null;
  source: string;
  icon: string | null;
  tags: string[] | null;
  capabilities: SkillCapability[] | null;
  references: SkillReference[] | null;
  requiredContext: SkillRequiredContext[] | null;
  variables: SkillVariable[] | null;
  enabled: boolean;
  createdAtEpochMs: number;
  updatedAtEpochMs: number;
}

export interface SkillImportConflict {
  hasConflict: boolean;
  existingVersion: string | null;
}

export interface SkillPackagePreview {
  skill: Skill;
  referencesCount: number;
  conflict: SkillImportConflict;
}

// Records saved by other means may hold null where a list is expected; they read as empty.
export function listOf<T>(value: T[] | null | undefined): T[] {
  return Array.isArray(value) ? value : [];
}
