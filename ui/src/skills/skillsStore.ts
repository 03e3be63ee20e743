// The interface's one store of skills and skill settings, filled by the views that need them and
// never persisted. Variable values live only here: the host keeps none, so values typed in this
// session are laid over whatever the settings answer each time they are read.
import i18next from 'i18next';
import { create } from 'zustand';
import { deleteSkill, getSkillSettings, listSkills, saveSkill, setDefaultSkillSelection } from '../desktop/client';
import type { SkillSettings } from '../desktop/records';
import type { Skill } from './skillRecords';

export type VariableValuesBySkill = Record<string, Record<string, string>>;

interface SkillsData {
  skills: Skill[];
  defaultSelections: Record<string, string>;
  variableValues: VariableValuesBySkill;
  // What the user typed in this session, by skill id and variable name.
  typedVariableValues: VariableValuesBySkill;
  settingsUpdatedAtEpochMs: number;
  isLoading: boolean;
  isSaving: boolean;
  error: string | null;
}

export interface SkillsState extends SkillsData {
  loadSkills(): Promise<void>;
  loadSettings(): Promise<void>;
  saveSkill(skill: Skill): Promise<Skill | null>;
  removeSkill(skillId: string): Promise<boolean>;
  setDefaultSelection(scenarioId: string, selection: string | null): Promise<SkillSettings | null>;
  setVariableValue(skillId: string, name: string, value: string): void;
  clearError(): void;
  reset(): void;
}

const initialData: SkillsData = {
  skills: [],
  defaultSelections: {},
  variableValues: {},
  typedVariableValues: {},
  settingsUpdatedAtEpochMs: 0,
  isLoading: false,
  isSaving: false,
  error: null,
};

// A command's failure arrives as the host's message string and is recorded as the store's own
// text for that step, in the interface's language; only the client's own refusals outside the
// desktop program are Error objects, and only those keep their text here.
type StoreStep = 'load' | 'loadSettings' | 'save' | 'delete' | 'setDefault';
function failureText(error: unknown, step: StoreStep): string {
  return error instanceof Error ? error.message : i18next.t(`skill.storeFailed.${step}`);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function textMap(value: unknown): Record<string, string> {
  if (!isRecord(value)) return {};
  return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === 'string'));
}

function storedValues(value: unknown): VariableValuesBySkill {
  if (!isRecord(value)) return {};
  return Object.fromEntries(Object.entries(value).map(([skillId, values]) => [skillId, textMap(values)]));
}

function mergeTyped(stored: VariableValuesBySkill, typed: VariableValuesBySkill): VariableValuesBySkill {
  const merged: VariableValuesBySkill = { ...stored };
  for (const [skillId, values] of Object.entries(typed)) merged[skillId] = { ...merged[skillId], ...values };
  return merged;
}

function settingsFields(settings: SkillSettings, typed: VariableValuesBySkill) {
  return {
    defaultSelections: textMap(settings.defaultSelections),
    variableValues: mergeTyped(storedValues(settings.variableValues), typed),
    settingsUpdatedAtEpochMs: settings.updatedAtEpochMs,
  };
}

export const useSkillsStore = create<SkillsState>()((set, get) => ({
  ...initialData,

  async loadSkills() {
    if (get().isLoading) return;
    set({ isLoading: true, error: null });
    try {
      const skills = (await listSkills()) as Skill[];
      set({ skills, isLoading: false });
    } catch (error) {
      set({ isLoading: false, error: failureText(error, 'load') });
    }
  },

  async loadSettings() {
    try {
      const settings = await getSkillSettings();
      set(settingsFields(settings, get().typedVariableValues));
    } catch (error) {
      set({ error: failureText(error, 'loadSettings') });
    }
  },

  async saveSkill(skill) {
    if (get().isSaving) return null;
    set({ isSaving: true, error: null });
    try {
      const stored = (await saveSkill(skill as unknown as Record<string, unknown>)) as Skill;
      const skills = [...get().skills];
      const at = skills.findIndex((entry) => entry.id === stored.id);
      if (at >= 0) skills[at] = stored;
      else skills.push(stored);
      set({ skills, isSaving: false });
      return stored;
    } catch (error) {
      set({ isSaving: false, error: failureText(error, 'save') });
      return null;
    }
  },

  async removeSkill(skillId) {
    set({ error: null });
    try {
      const removed = (await deleteSkill(skillId)) as boolean;
      if (removed) set({ skills: get().skills.filter((entry) => entry.id !== skillId) });
      return removed;
    } catch (error) {
      set({ error: failureText(error, 'delete') });
      return false;
    }
  },

  async setDefaultSelection(scenarioId, selection) {
    set({ error: null });
    try {
      const settings = (await setDefaultSkillSelection({ scenarioId, selection })) as SkillSettings;
      set(settingsFields(settings, get().typedVariableValues));
      return settings;
    } catch (error) {
      set({ error: failureText(error, 'setDefault') });
      return null;
    }
  },

  setVariableValue(skillId, name, value) {
    const { variableValues, typedVariableValues } = get();
    set({
      variableValues: { ...variableValues, [skillId]: { ...variableValues[skillId], [name]: value } },
      typedVariableValues: { ...typedVariableValues, [skillId]: { ...typedVariableValues[skillId], [name]: value } },
    });
  },

  clearError() {
    set({ error: null });
  },

  reset() {
    set({ ...initialData });
  },
}));

// The store outside React, for callers such as a view's request code.
export const skillsStore = useSkillsStore;
