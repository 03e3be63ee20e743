// One function per host command the interface uses. Views call these, never the bridge.
// Argument objects carry exactly the keys each command reads.
import { invokeCommand } from './bridge';
import { invokePlatform, invokeSkillWithFallback, invokeSkillWrite, invokeWithFallback } from './callStyles';
import { fallbackBootstrapContext, fallbackSettingsDocument, fallbackSkillSettings, fallbackTemplateValidationSnapshot } from './fallbacks';
import { modelNoStructuredBodyText } from './hostCallTexts';
import type {
  AppUpdateCheck,
  BootstrapContext,
  PrivacySettingsUpdateInput,
  SkillSettings,
  TemplateValidationSnapshot,
  WorkspaceAppearanceSettingsUpdateInput,
  WorkspaceSettingsDocument,
} from './records';

type Input = Record<string, unknown>;

function itemsOf(answer: unknown): unknown[] {
  const items = (answer as { items?: unknown } | null)?.items;
  return Array.isArray(items) ? items : [];
}

export const getBootstrapContext = () => invokeWithFallback<BootstrapContext>('get_bootstrap_context', fallbackBootstrapContext);

export const listDocuments = (options: { origin?: string | null } = {}) =>
  invokeWithFallback<unknown[]>('list_documents', [], { origin: options.origin ?? null });
export const getDocument = (id: string) => invokeWithFallback<unknown>('get_document', null, { documentId: id });
// The same two reads without a fallback, for views that must tell a failure from an empty answer.
export const listDocumentsOrFail = (options: { origin?: string | null } = {}) =>
  invokeCommand<unknown[]>('list_documents', { origin: options.origin ?? null });
export const getDocumentOrFail = (id: string) => invokeCommand<unknown>('get_document', { documentId: id });
export const createDocument = (input: Input) => invokeCommand<unknown>('create_document', { input });
export const saveDocument = (input: Input) => invokeCommand<unknown>('save_document', { input });
export const deleteDocument = (id: string) => invokeCommand<unknown>('delete_document', { documentId: id });
export const duplicateDocument = (id: string) => invokeCommand<unknown>('duplicate_document', { documentId: id });
export const importDocument = (input: Input) => invokeCommand<unknown>('import_document', { input });
export const renameDocument = (id: string, title: string) => invokeCommand<unknown>('rename_document', { documentId: id, newTitle: title });
export const saveAiAnalysisRecord = (input: Input) => invokeCommand<unknown>('save_ai_analysis_record', { input });

export const getWorkspaceSettingsSnapshot = () =>
  invokeWithFallback<WorkspaceSettingsDocument>('get_workspace_settings_snapshot', fallbackSettingsDocument);
export const updateWorkspaceAppearanceSettings = (input: WorkspaceAppearanceSettingsUpdateInput) =>
  invokeCommand<WorkspaceSettingsDocument>('update_workspace_appearance_settings', { input });
export const updatePrivacySettings = (input: PrivacySettingsUpdateInput) =>
  invokeCommand<WorkspaceSettingsDocument>('update_privacy_settings', { input });

export const checkForAppUpdate = () => invokeCommand<AppUpdateCheck>('check_for_app_update');
export const installAppUpdate = () => invokeCommand<string>('install_app_update');

export const getTemplateValidationSnapshot = () =>
  invokeWithFallback<TemplateValidationSnapshot>('get_template_validation_snapshot', fallbackTemplateValidationSnapshot);
export const writeExportFile = (args: { outputPath: string; expectedExtension: string; bytes: number[] }) =>
  invokeCommand<unknown>('write_export_file', args);
// A text file's bytes read in the encoding it was saved in; fails in words when none reads it.
export const decodeTextFile = (bytes: number[]) => invokeCommand<string>('decode_text_file', { bytes });
export const generatePdfPreview = (args: { html: string }) => invokeCommand<unknown>('generate_pdf_preview', args);
export const holdWindowClose = () => invokeCommand<null>('hold_window_close');
// When a close waited for this hold the program ends and the call is never answered.
export const releaseWindowClose = () => invokeCommand<null>('release_window_close');

export const platformRegister = (source?: string | null) => invokePlatform<unknown>('platform_register', { source: source ?? null });
export const getDeviceRecoveryStatus = () => invokeCommand<unknown>('get_device_recovery_status');
export const getWorkspaceRecoveryStatus = () => invokeCommand<unknown>('get_workspace_recovery_status');
export const scheduleWorkspaceRecovery = (source: string) => invokeCommand<unknown>('schedule_workspace_recovery', { source });
export const platformAccount = () => invokePlatform<unknown>('platform_account');
export const platformRedeem = (code: string) => invokePlatform<unknown>('platform_redeem', { code });
export const platformSendVerifyCode = (kind: string, target: string) => invokePlatform<unknown>('platform_send_verify_code', { kind, target });
export const platformBindAccount = (kind: string, target: string, code: string) =>
  invokePlatform<unknown>('platform_bind_account', { kind, target, code });
export const platformSettingsUpdate = (input: Input) => invokePlatform<unknown>('platform_settings_update', { input });
export const platformListModels = async () => itemsOf(await invokePlatform<unknown>('platform_list_models'));
export const platformLedger = (options: { page?: number; pageSize?: number; kind?: string | null; scope?: string | null } = {}) =>
  invokePlatform<unknown>('platform_ledger', {
    page: options.page ?? 1,
    pageSize: options.pageSize ?? 20,
    kind: options.kind ?? null,
    scope: options.scope ?? null,
  });
export const platformAnnouncements = async (options?: { channel?: string | null; version?: string | null; history?: boolean | null }) =>
  itemsOf(
    await invokePlatform<unknown>('platform_announcements', {
      channel: options?.channel ?? null,
      version: options?.version ?? null,
      history: options?.history ?? false,
    }),
  );

export const startAiPromptStream = (input: Input) => invokeCommand<unknown>('start_ai_prompt_stream', { input });
export const cancelAiStream = async (requestId: string): Promise<void> => {
  await invokeCommand<unknown>('cancel_ai_stream', { requestId });
};
export const parseMarkdownResumeStream = (input: Input) => invokeCommand<unknown>('parse_markdown_resume_stream', { input });
export const getCareerProfile = () => invokeCommand<unknown>('get_career_profile');
export const saveCareerProfile = async (profile: Input) => {
  const answer = await invokeCommand<unknown>('save_career_profile', { profile });
  if (typeof window !== 'undefined') window.dispatchEvent(new Event('career-profile-changed'));
  return answer;
};

export const jobsFetchNcss = (url: string) =>
  invokeWithFallback<unknown>('jobs_fetch_ncss', { status: 0, body: '', contentType: null }, { input: { url } });
export const jobsFetchPage = (url: string) =>
  invokeWithFallback<unknown>('jobs_fetch_page', { status: 0, body: '', contentType: '', finalUrl: url }, { url });
// The jobs engine's forms of three reads: they reject with the host's message (a refused
// address, a time-out, an unreadable library), which the fallbacks above would hide.
export const jobsFetchNcssOrFail = (url: string) => invokeCommand<unknown>('jobs_fetch_ncss', { input: { url } });
export const jobsFetchPageOrFail = (url: string) => invokeCommand<unknown>('jobs_fetch_page', { url });
export const jobsListLibraryOrFail = (input: Input = {}) => invokeCommand<{ items: unknown[]; total: number }>('jobs_list_library', { input });
export const jobsWebSearch = (input: Input) =>
  invokeWithFallback<unknown>('jobs_web_search', { status: 0, body: '', errorCode: 'network' }, { input });
export const jobsWebFetch = (url: string) =>
  invokeWithFallback<unknown>('jobs_web_fetch', { status: 0, body: '', errorCode: 'network' }, { input: { url } });
export const jobsRunJson = async (input: Input) => {
  const answer = await invokeCommand<unknown>('jobs_run_json', { input });
  if (answer === null || answer === undefined || (typeof answer === 'string' && answer.trim() === '')) {
    throw new Error(modelNoStructuredBodyText());
  }
  return answer;
};
export const jobsRunJsonStream = (input: Input) => invokeCommand<unknown>('jobs_run_json_stream', { input });
export const jobsSavePostings = (items: unknown[]) => invokeCommand<unknown>('jobs_save_postings', { input: { items } });
export const jobsListLibrary = (input: Input = {}) =>
  invokeWithFallback<{ items: unknown[]; total: number }>('jobs_list_library', { items: [], total: 0 }, { input });
export const jobsGetJob = (jobId: string) => invokeWithFallback<unknown>('jobs_get_job', null, { jobId });
export const jobsSaveRawText = (jobId: string, rawText: string, expectedRawText: string | null) =>
  invokeCommand<unknown>('jobs_save_raw_text', { input: { jobId, rawText, expectedRawText } });
export const jobsSaveParsed = (jobId: string, parsed: unknown, rawText: string) =>
  invokeCommand<unknown>('jobs_save_parsed', { input: { jobId, parsed, rawText } });
// A failed delete rejects: answering false or 0 would read as "nothing matched" while the
// postings are still stored.
export const jobsDeleteJob = (jobId: string) => invokeCommand<boolean>('jobs_delete_job', { jobId });
export const jobsDeleteJobs = (ids: string[]) => invokeCommand<number>('jobs_delete_jobs', { input: { ids } });
export const jobsSaveMatch = (resumeId: string, jobId: string, result: unknown, score: number, expectedParsed: unknown) =>
  invokeCommand<unknown>('jobs_save_match', { input: { resumeId, jobId, result, score, expectedParsed } });
export const jobsSaveTailored = (resumeId: string, jobId: string, tailored: unknown, expectedParsed: unknown) =>
  invokeCommand<unknown>('jobs_save_tailored', { input: { resumeId, jobId, tailored, expectedParsed } });
export const jobsFindMatch = (resumeId: string, jobId: string) =>
  invokeWithFallback<unknown>('jobs_find_match', null, { input: { resumeId, jobId } });

export const listSkills = () => invokeSkillWithFallback<unknown[]>('list_skills', []);
export const getSkillSettings = () => invokeSkillWithFallback<SkillSettings>('get_skill_settings', fallbackSkillSettings);
export const saveSkill = (skill: Input) => invokeSkillWrite<unknown>('saveSkill', 'save_skill', { skill });
export const deleteSkill = (skillId: string) => invokeSkillWrite<unknown>('deleteSkill', 'delete_skill', { skillId });
export const setDefaultSkillSelection = (input: Input) =>
  invokeSkillWrite<unknown>('setDefaultSkillSelection', 'set_default_skill_selection', { input });
export const importSkillPackage = (filePath: string) => invokeSkillWrite<unknown>('importSkillPackage', 'import_skill_package', { filePath });
export const confirmImportSkillPackage = (skill: Input, useNewId?: string | null) =>
  invokeSkillWrite<unknown>('confirmImportSkillPackage', 'confirm_import_skill_package', { skill, useNewId: useNewId ?? null });
