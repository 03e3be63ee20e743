// Importing a skill package in two steps: pick a file and read its preview, then confirm, under
// the previewed id or, when that id is taken, a new one. The preview shows what the package
// brings (its prompts and references) before anything is stored.
import { AlertCircle, Check, Loader2, Package, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Button } from '../components/ui/button';
import { invokeCommand } from '../desktop/bridge';
import { confirmImportSkillPackage, importSkillPackage } from '../desktop/client';
import { CapabilityCard } from './SkillDetailPanel';
import { listOf, type SkillPackagePreview } from './skillRecords';
import { useSkillText } from './skillTexts';
import { ModalSurface } from '../components/ModalSurface';
import { errorText } from '../lib/errorText';

type Phase = 'idle' | 'working' | 'preview' | 'error' | 'confirming';

export interface SkillImportDialogProps {
  open: boolean;
  onClose(): void;
  onImported(): void;
}

async function pickPackagePath(): Promise<string | null> {
  const answer = await invokeCommand<string | string[] | null>('plugin:dialog|open', {
    options: { multiple: false, filters: [{ name: 'Skill Package', extensions: ['skill', 'zip'] }] },
  });
  return typeof answer === 'string' && answer !== '' ? answer : null;
}

export function SkillImportDialog({ open, onClose, onImported }: SkillImportDialogProps) {
  const text = useSkillText();
  const [phase, setPhase] = useState<Phase>('idle');
  const [preview, setPreview] = useState<SkillPackagePreview | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [newId, setNewId] = useState('');

  const pick = async () => {
    setPhase('working');
    setError(null);
    try {
      const path = await pickPackagePath();
      if (!path) {
        setPhase('idle');
        onClose();
        return;
      }
      setPreview((await importSkillPackage(path)) as SkillPackagePreview);
      setPhase('preview');
    } catch (failure) {
      setError(errorText(failure));
      setPhase('error');
    }
  };

  useEffect(() => {
    if (!open) {
      setPhase('idle');
      setPreview(null);
      setError(null);
      setNewId('');
    } else if (phase === 'idle') {
      void pick();
    }
    // Only a change of `open` starts or ends a pick.
  }, [open]);

  if (!open) return null;

  const confirmAs = async (useNewId: string | null) => {
    if (!preview) return;
    setPhase('confirming');
    setError(null);
    try {
      await confirmImportSkillPackage(preview.skill as unknown as Record<string, unknown>, useNewId);
      onImported();
      onClose();
    } catch (failure) {
      setError(errorText(failure));
      setPhase('preview');
    }
  };

  const confirming = phase === 'confirming';
  const busy = phase === 'working' || confirming;
  const closeLabel = text('close', '关闭');
  const skill = preview?.skill;
  const capabilities = listOf(skill?.capabilities);
  const references = listOf(skill?.references);
  const conflict = preview?.conflict?.hasConflict === true;
  const trimmedNewId = newId.trim();

  return (
    <ModalSurface
      onClose={() => !confirming && onClose()}
      backdropClassName="fixed inset-0 z-[60] flex items-center justify-center bg-black/40"
      backdropTestId="skill-import-backdrop"
      className="flex max-h-[88vh] w-[min(48rem,92vw)] flex-col rounded-xl bg-white shadow-xl dark:bg-zinc-900"
      labelledBy="skill-import-title"
    >
      <div className="flex items-start gap-3 border-b border-vq-line p-4">
        <Package className="mt-0.5 size-5 text-violet-600" />
        <div className="flex-1">
          <h2 id="skill-import-title" className="text-base font-semibold">
            {text('skill.import.previewTitle', '导入预览')}
          </h2>
          <p className="text-sm text-zinc-500">{text('skill.management.subtitle', '管理已安装的能力包')}</p>
        </div>
        <button type="button" aria-label={closeLabel} disabled={confirming} className="rounded-md p-1 hover:bg-zinc-100 disabled:opacity-50 dark:hover:bg-zinc-800" onClick={onClose}>
          <X className="size-4" />
        </button>
      </div>

      <div className="grid gap-3 overflow-y-auto p-4" data-phase={phase} data-testid="skill-import-body">
        {phase === 'working' && (
          <p className="flex items-center gap-2 text-sm text-zinc-500">
            <Loader2 className="size-4 animate-spin" />
            {text('skill.management.importButton', '导入 Skill')}...
          </p>
        )}

        {phase === 'error' && (
          <>
            <div role="alert" className="flex gap-2 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950 dark:text-red-300">
              <AlertCircle className="mt-0.5 size-4 shrink-0" />
              <div>
                <p className="font-medium">{text('skill.import.errorTitle', '导入失败')}</p>
                <p className="break-words">{error}</p>
              </div>
            </div>
            <div className="flex justify-end gap-2">
              <Button variant="outline" size="sm" onClick={onClose}>
                {closeLabel}
              </Button>
              <Button size="sm" onClick={() => void pick()}>
                {text('skill.management.importButton', '导入 Skill')}
              </Button>
            </div>
          </>
        )}

        {(phase === 'preview' || confirming) && skill && (
          <>
            <div className="rounded-lg border border-vq-line p-3" data-testid="skill-import-summary">
              <div className="flex flex-wrap items-baseline gap-2">
                <span className="font-semibold">{skill.name}</span>
                <span className="text-xs text-zinc-500">v{skill.version}</span>
                {skill.author && <span className="text-xs text-zinc-500">· {skill.author}</span>}
              </div>
              {skill.description && <p className="mt-1 text-sm text-zinc-600 dark:text-zinc-300">{skill.description}</p>}
              <p className="mt-1 text-xs text-zinc-500">
                {text('skill.import.referencesCount', '引用文件数')}: {preview?.referencesCount ?? 0}
              </p>
              <p className="mt-1 font-mono text-xs text-zinc-400">{skill.id}</p>
            </div>

            <section className="grid gap-2">
              <h3 className="text-xs font-semibold text-zinc-500">
                {text('skill.management.counted', '{label}（{count}）', { label: text('skill.management.capabilities', '能力'), count: String(capabilities.length) })}
              </h3>
              {capabilities.length === 0 ? <p className="text-sm text-zinc-400">—</p> : capabilities.map((capability) => <CapabilityCard key={capability.id} capability={capability} text={text} showMatch={false} />)}
            </section>

            {references.length > 0 && (
              <section className="grid gap-2" data-testid="skill-import-references">
                <h3 className="text-xs font-semibold text-zinc-500">
                  {text('skill.management.counted', '{label}（{count}）', { label: text('skill.management.references', '引用文件'), count: String(references.length) })}
                </h3>
                {references.map((reference, index) => (
                  <details key={`${reference.key}-${index}`} className="rounded-lg border border-vq-line p-2 text-sm">
                    <summary className="cursor-pointer">
                      <span className="font-medium">{reference.label}</span> <span className="font-mono text-xs text-zinc-400">{reference.filename}</span>
                    </summary>
                    <pre className="mt-1 max-h-48 overflow-auto whitespace-pre-wrap break-words font-mono text-xs">{reference.content}</pre>
                  </details>
                ))}
              </section>
            )}

            {conflict ? (
              <div className="grid gap-2">
                <p className="flex items-center gap-2 rounded-lg border border-amber-200 bg-amber-50 p-2 text-sm text-amber-800 dark:border-amber-900 dark:bg-amber-950 dark:text-amber-300">
                  <AlertCircle className="size-4 shrink-0" />
                  {text('skill.import.conflictWarning', '已存在同 id Skill（v{version}）', { version: preview?.conflict.existingVersion ?? '' })}
                </p>
                <div className="flex gap-2">
                  <Button variant="destructive" size="sm" disabled={busy} onClick={() => void confirmAs(null)}>
                    {confirming && <Loader2 className="animate-spin" />}
                    {text('skill.import.overwrite', '覆盖现有')}
                  </Button>
                  <Button variant="secondary" size="sm" disabled={busy} onClick={onClose}>
                    {text('skill.import.skip', '跳过')}
                  </Button>
                </div>
                <div className="grid gap-1 rounded-lg border border-vq-line p-2">
                  <label htmlFor="skill-new-id" className="text-xs text-zinc-500">
                    {text('skill.import.asNew', '作为新 id 导入')} · {text('skill.import.newIdLabel', '新 id')}
                  </label>
                  <div className="flex gap-2">
                    <input
                      id="skill-new-id"
                      className="flex-1 rounded-md border border-vq-line bg-transparent px-2 py-1 text-sm"
                      placeholder={skill.id}
                      value={newId}
                      disabled={busy}
                      onChange={(event) => setNewId(event.target.value)}
                    />
                    <Button size="sm" disabled={busy || trimmedNewId === ''} onClick={() => void confirmAs(trimmedNewId)}>
                      {text('skill.import.confirm', '确认导入')}
                    </Button>
                  </div>
                </div>
              </div>
            ) : (
              <div className="flex items-center justify-between gap-2">
                <p className="flex items-center gap-2 text-sm text-green-700 dark:text-green-400">
                  <Check className="size-4" />
                  {text('skill.import.noConflict', '新 Skill，无冲突')}
                </p>
                <Button size="sm" disabled={busy} onClick={() => void confirmAs(null)}>
                  {confirming && <Loader2 className="animate-spin" />}
                  {text('skill.import.confirm', '确认导入')}
                </Button>
              </div>
            )}

            {error && (
              <p role="alert" className="rounded-lg border border-red-200 bg-red-50 p-2 text-sm text-red-700 dark:border-red-900 dark:bg-red-950 dark:text-red-300">
                {error}
              </p>
            )}
          </>
        )}
      </div>

      <div className="flex justify-end border-t border-vq-line p-3">
        <Button variant="outline" size="sm" disabled={busy} onClick={onClose}>
          {closeLabel}
        </Button>
      </div>
    </ModalSurface>
  );
}
