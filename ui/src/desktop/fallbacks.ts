// The answers that read-with-fallback calls give when the host cannot answer, which is always
// the case in an ordinary browser (browser-fallback mode).
import type { BootstrapContext, SampleDocument, SampleSection, SkillSettings, TemplateValidationSnapshot, WorkspaceSettingsDocument } from './records';

export const fallbackBootstrapContext: BootstrapContext = {
  appName: 'Quorvane',
  appVersion: '0.1.0',
  frontendShell: 'React 19 + TanStack Router + i18next + zustand',
  runtime: 'Quorvane bootstrap shell (browser fallback)',
  platform: 'browser',
  buildChannel: 'development',
  branch: 'bootstrap-shell-browser-fallback',
  runtimeMode: 'browser_fallback',
  supportsNativeCommands: false,
  limitations: [
    'Native desktop commands are unavailable in browser fallback mode.',
    'Workspace, storage, settings, and importer snapshots are placeholders for shell development only.',
    'Use the desktop shell to validate real filesystem, secrets, and migration behavior.',
  ],
};

export const fallbackSettingsDocument: WorkspaceSettingsDocument = {
  schemaVersion: 1,
  locale: 'zh',
  theme: 'system',
  ai: {
    defaultProvider: 'openai',
    providerConfigs: {},
    exaPoolBaseUrl: '',
    resumeImportVisionModel: '',
    deepseekSearchBaseUrl: '',
  },
  editor: { autoSave: true, autoSaveIntervalMs: 500 },
  window: { rememberWindowState: true, restoreLastWorkspace: true, minimizeToTray: true },
  sync: {
    webdav: {
      serverUrl: '',
      username: '',
      remotePath: 'Quorvane',
      syncMode: 'manual',
      autoSyncIntervalMinutes: 60,
      lastSnapshotName: null,
      lastBackupAtEpochMs: null,
      lastRestoreAtEpochMs: null,
    },
  },
  platform: { baseUrl: '', model: '' },
  privacy: { maskEnabled: true },
  updatedAtEpochMs: 0,
};

export const fallbackSampleTheme: SampleDocument['theme'] = {
  primaryColor: '#111827',
  accentColor: '#2563eb',
  fontFamily: 'Inter',
  fontSize: 'medium',
  lineSpacing: 1.6,
  margin: { top: 24, right: 24, bottom: 24, left: 24 },
  sectionSpacing: 16,
  avatarStyle: 'oneInch',
};

interface SampleSpec {
  id: string;
  title: string;
  template: string;
  accentColor: string;
  primaryColor: string;
  summary: string;
  highlights: [string, string];
  projectName: string;
}

export function buildFallbackSampleDocument(spec: SampleSpec): SampleDocument {
  const section = (suffix: string, sectionType: string, title: string, sortOrder: number, content: Record<string, unknown>): SampleSection => ({
    id: `${spec.id}-${suffix}`,
    documentId: spec.id,
    sectionType,
    title,
    sortOrder,
    visible: true,
    content,
    createdAtEpochMs: 0,
    updatedAtEpochMs: 0,
  });
  return {
    metadata: {
      id: spec.id,
      title: spec.title,
      template: spec.template,
      language: 'en',
      targetJobTitle: 'Product Engineer',
      targetCompany: 'Northwind Labs',
      isDefault: spec.template === 'classic',
      isSample: true,
      createdAtEpochMs: 0,
      updatedAtEpochMs: 0,
    },
    theme: { ...fallbackSampleTheme, primaryColor: spec.primaryColor, accentColor: spec.accentColor },
    sections: [
      section('personal', 'personal_info', 'Personal Info', 0, {
        fullName: 'Avery Lin',
        jobTitle: 'Product Engineer',
        email: 'avery.lin@example.com',
        phone: '+1 555 0100',
        location: 'Springfield',
        website: 'https://example.com/avery',
      }),
      section('summary', 'summary', 'Summary', 1, { text: spec.summary }),
      section('work', 'work_experience', 'Work Experience', 2, {
        items: [
          {
            id: `${spec.id}-work-1`,
            company: 'Northwind Labs',
            position: 'Product Engineer',
            location: 'Springfield',
            startDate: '2022-03',
            endDate: null,
            current: true,
            description: 'Builds the customer-facing workbench and its release pipeline.',
            technologies: ['TypeScript', 'React', 'SQLite'],
            highlights: spec.highlights,
          },
        ],
      }),
      section('education', 'education', 'Education', 3, {
        items: [
          {
            id: `${spec.id}-education-1`,
            institution: 'Springfield Institute of Technology',
            degree: 'B.Sc.',
            field: 'Computer Science',
            location: 'Springfield',
            startDate: '2017-09',
            endDate: '2021-06',
            highlights: ['Graduated with honours'],
          },
        ],
      }),
      section('skills', 'skills', 'Skills', 4, {
        categories: [
          { id: `${spec.id}-skills-core`, name: 'Core', skills: ['TypeScript', 'React', 'Testing'] },
          { id: `${spec.id}-skills-delivery`, name: 'Delivery', skills: ['CI pipelines', 'Code review', 'Release planning'] },
        ],
      }),
      section('projects', 'projects', 'Projects', 5, {
        items: [
          {
            id: `${spec.id}-project-1`,
            name: spec.projectName,
            startDate: '2023-01',
            endDate: null,
            description: 'A side project that turns job descriptions into checklists.',
            technologies: ['TypeScript'],
            highlights: ['Used weekly by a study group of twenty'],
          },
        ],
      }),
    ],
  };
}

export const fallbackTemplateValidationSnapshot: TemplateValidationSnapshot = {
  source: 'browser_fallback_sample',
  representativeTemplates: ['classic', 'modern'],
  documents: [
    buildFallbackSampleDocument({
      id: 'browser-fallback-classic',
      title: 'Classic Contract Baseline',
      template: 'classic',
      accentColor: '#2563eb',
      primaryColor: '#111827',
      summary: 'Product engineer who ships dependable desktop tools with small, focused teams.',
      highlights: ['Cut the release cycle from four weeks to one', 'Led the move to typed interfaces across the app'],
      projectName: 'Checklist Builder',
    }),
    buildFallbackSampleDocument({
      id: 'browser-fallback-modern',
      title: 'Modern Contract Baseline',
      template: 'modern',
      accentColor: '#e94560',
      primaryColor: '#0f3460',
      summary: 'Engineer who pairs careful interface work with measurable product outcomes.',
      highlights: ['Raised onboarding completion by a third', 'Built the shared design tokens used by every view'],
      projectName: 'Interview Planner',
    }),
  ],
};

export const fallbackSkillSettings: SkillSettings = { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 };
