// Records that cross the bridge and that the frame, the update prompt and the settings views read.
// Records owned by views not built yet stay `unknown` in the client until those views type them.
export interface BootstrapContext {
  appName: string;
  appVersion: string;
  frontendShell: string;
  runtime: string;
  platform: string;
  buildChannel: string;
  branch: string;
  runtimeMode: string;
  supportsNativeCommands: boolean;
  limitations: string[];
}

export type ThemeSetting = 'light' | 'dark' | 'system';
export type Locale = 'zh' | 'en';

export interface ProviderRuntimeSettings {
  baseUrl: string;
  model: string;
}

export interface WorkspaceSettingsDocument {
  schemaVersion: number;
  locale: string;
  theme: string;
  ai: {
    defaultProvider: string;
    providerConfigs: Record<string, ProviderRuntimeSettings>;
    exaPoolBaseUrl: string;
    resumeImportVisionModel: string | null;
    deepseekSearchBaseUrl: string;
  };
  editor: { autoSave: boolean; autoSaveIntervalMs: number };
  window: { rememberWindowState: boolean; restoreLastWorkspace: boolean; minimizeToTray: boolean };
  sync: {
    webdav: {
      serverUrl: string;
      username: string;
      remotePath: string;
      syncMode: string;
      autoSyncIntervalMinutes: number;
      lastSnapshotName: string | null;
      lastBackupAtEpochMs: number | null;
      lastRestoreAtEpochMs: number | null;
    };
  };
  platform: { baseUrl: string; model: string };
  privacy: { maskEnabled: boolean };
  updatedAtEpochMs: number;
}

export interface WorkspaceAppearanceSettingsUpdateInput {
  locale: string;
  theme: string;
  autoSave: boolean;
  autoSaveIntervalMs: number;
  rememberWindowState: boolean;
  minimizeToTray: boolean;
}

export interface PrivacySettingsUpdateInput {
  maskEnabled: boolean;
}

export interface AppUpdateCheck {
  checkedAtEpochMs: number;
  updateAvailable: boolean;
  currentVersion: string;
  latestVersion: string | null;
  target: string | null;
  downloadUrl: string | null;
  notes: string | null;
  pubDate: string | null;
  force: boolean;
  minSupportedVersion: string | null;
}

export interface AppUpdateProgress {
  event: string;
  contentLength?: number | null;
  downloaded?: number | null;
  version?: string | null;
}

export interface SampleSection {
  id: string;
  documentId: string;
  sectionType: string;
  title: string;
  sortOrder: number;
  visible: boolean;
  content: Record<string, unknown>;
  createdAtEpochMs: number;
  updatedAtEpochMs: number;
}

export interface SampleDocument {
  metadata: {
    id: string;
    title: string;
    template: string;
    language: string;
    targetJobTitle: string;
    targetCompany: string;
    isDefault: boolean;
    isSample: boolean;
    createdAtEpochMs: number;
    updatedAtEpochMs: number;
  };
  theme: {
    primaryColor: string;
    accentColor: string;
    fontFamily: string;
    fontSize: string;
    lineSpacing: number;
    margin: { top: number; right: number; bottom: number; left: number };
    sectionSpacing: number;
    avatarStyle: string;
  };
  sections: SampleSection[];
}

export interface TemplateValidationSnapshot {
  source: string;
  representativeTemplates: string[];
  documents: SampleDocument[];
}

export interface SkillSettings {
  defaultSelections: Record<string, unknown>;
  variableValues: Record<string, unknown>;
  updatedAtEpochMs: number;
}
