// The editor's top bar: back, title, save status, undo and redo, the profile fill, the AI
// dialogs, the theme toggle and the model settings.
import { Link } from '@tanstack/react-router';
import { type LucideIcon, ArrowLeft, Download, FileSearch, Languages, Mail, Palette, Redo2, Save, Settings, SpellCheck, Target, Undo2, UserRound } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { getWorkspaceSettingsSnapshot } from '../desktop/client';
import { cn } from '../lib/cn';
import { canUndo, redoEdit, undoEdit, useCurrentResumeStore } from './currentResumeStore';
import { useEditorModalStore, type EditorModal } from './editorModalStore';
import { useEditorUiStore } from './editorUiStore';
import { iconButtonClass } from './forms/fields';
import { fillFromCareerProfile } from './profileFill';

export type SaveStatus = 'saving' | 'failed' | 'notStored' | 'unsaved' | 'pending' | 'saved';

// A failed save or a document that cannot be saved is always shown, whatever auto-save is.
export function saveStatusOf(state: { isSaving: boolean; isDirty: boolean; saveError: string | null; unsavableReason: string | null }, autoSave: boolean): SaveStatus {
  if (state.isSaving) return 'saving';
  if (state.saveError !== null) return 'failed';
  if (state.unsavableReason !== null) return 'notStored';
  if (state.isDirty) return autoSave ? 'pending' : 'unsaved';
  return 'saved';
}

const STATUS_TEXT: Record<SaveStatus, string> = {
  saving: 'editor.toolbar.saving',
  failed: 'editor.toolbar.saveFailed',
  notStored: 'editor.toolbar.notStored',
  unsaved: 'editor.toolbar.unsaved',
  pending: '',
  saved: 'editor.toolbar.autoSaved',
};

function AiDialogButton({ modal, label, icon: Icon }: { modal: EditorModal; label: string; icon: LucideIcon }) {
  return (
    <button type="button" className={iconButtonClass} aria-label={label} title={label} data-testid={`editor-ai-${modal}`} onClick={() => useEditorModalStore.getState().openModal(modal)}>
      <Icon className="size-4" />
    </button>
  );
}

export function EditorToolbar() {
  const { t } = useTranslation();
  const resume = useCurrentResumeStore((state) => state.currentResume);
  const isSaving = useCurrentResumeStore((state) => state.isSaving);
  const isDirty = useCurrentResumeStore((state) => state.isDirty);
  const saveError = useCurrentResumeStore((state) => state.saveError);
  const unsavableReason = useCurrentResumeStore((state) => state.unsavableReason);
  const draft = useCurrentResumeStore((state) => state.lastTailorDraft);
  const undoDepth = useEditorUiStore((state) => state.undoStack.length);
  const redoDepth = useEditorUiStore((state) => state.redoStack.length);
  const showThemeEditor = useEditorUiStore((state) => state.showThemeEditor);
  const [autoSave, setAutoSave] = useState(true);

  useEffect(() => {
    let live = true;
    getWorkspaceSettingsSnapshot().then((settings) => live && setAutoSave(settings.editor?.autoSave ?? true));
    return () => {
      live = false;
    };
  }, []);

  const status = saveStatusOf({ isSaving, isDirty, saveError, unsavableReason }, autoSave);
  const fill = async () => {
    const outcome = await fillFromCareerProfile();
    if (outcome === 'empty') window.alert(t('profile.fillEmpty'));
    else if (outcome === 'failed') window.alert(t('profile.fillFailed'));
  };

  return (
    <div role="toolbar" aria-label={resume?.title} className="flex h-12 shrink-0 items-center gap-1 border-b border-vq-line px-3" data-testid="editor-toolbar">
      <Link to="/dashboard" className={iconButtonClass} aria-label={t('editor.toolbar.back')} title={t('editor.toolbar.back')}>
        <ArrowLeft className="size-4" />
      </Link>
      <h1 className="max-w-56 truncate text-sm font-semibold" title={resume?.title}>
        {resume?.title}
      </h1>
      <span data-testid="save-status" data-status={status} className={cn('ml-2 text-xs', status === 'failed' || status === 'notStored' ? 'font-medium text-red-600' : 'text-zinc-500')}>
        {STATUS_TEXT[status] ? t(STATUS_TEXT[status]) : ''}
      </span>
      {!autoSave && isDirty && !isSaving && unsavableReason === null && (
        <button type="button" className="ml-1 inline-flex items-center gap-1 rounded-md bg-vq-primary px-2 py-1 text-xs text-white" onClick={() => void useCurrentResumeStore.getState().save().catch(() => undefined)}>
          <Save className="size-3.5" />
          {t('editor.toolbar.save')}
        </button>
      )}
      <span className="flex-1" />
      <button type="button" className={iconButtonClass} aria-label={t('editor.toolbar.undo')} title={t('editor.toolbar.undo')} disabled={!canUndo(undoDepth, draft, resume)} onClick={undoEdit}>
        <Undo2 className="size-4" />
      </button>
      <button type="button" className={iconButtonClass} aria-label={t('editor.toolbar.redo')} title={t('editor.toolbar.redo')} disabled={redoDepth === 0} onClick={redoEdit}>
        <Redo2 className="size-4" />
      </button>
      <button
        type="button"
        className={iconButtonClass}
        aria-label={t('editor.toolbar.exportPdf')}
        title={t('editor.toolbar.exportPdf')}
        data-testid="editor-export"
        onClick={() => useEditorModalStore.getState().openModal('export')}
      >
        <Download className="size-4" />
      </button>
      <button type="button" className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs hover:bg-zinc-100 dark:hover:bg-zinc-800" onClick={() => void fill()}>
        <UserRound className="size-4" />
        {t('profile.fillFromProfile')}
      </button>
      <AiDialogButton modal="jd-analysis" label={t('editor.toolbar.jdAnalysis')} icon={FileSearch} />
      <AiDialogButton modal="tailor" label={t('editor.toolbar.tailor')} icon={Target} />
      <AiDialogButton modal="translate" label={t('editor.toolbar.translate')} icon={Languages} />
      <AiDialogButton modal="cover-letter" label={t('editor.toolbar.coverLetter')} icon={Mail} />
      <AiDialogButton modal="grammar-check" label={t('editor.toolbar.grammarCheck')} icon={SpellCheck} />
      <button
        type="button"
        aria-pressed={showThemeEditor}
        className={cn('inline-flex items-center gap-1 rounded-md px-2 py-1 text-xs hover:bg-zinc-100 dark:hover:bg-zinc-800', showThemeEditor && 'bg-vq-primary-soft text-vq-primary-text')}
        onClick={() => useEditorUiStore.getState().toggleThemeEditor()}
      >
        <Palette className="size-4" />
        {t('editor.toolbar.theme')}
      </button>
      <button
        type="button"
        className={iconButtonClass}
        aria-label={t('settings.ai.title')}
        title={t('settings.ai.title')}
        data-testid="editor-ai-settings"
        onClick={() => useEditorModalStore.getState().openModal('settings')}
      >
        <Settings className="size-4" />
      </button>
    </div>
  );
}
