// The editor and tray settings: every change shows at once and is saved on its own.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Label } from '../../components/ui/label';
import { Slider } from '../../components/ui/slider';
import { Switch } from '../../components/ui/switch';
import { getWorkspaceSettingsSnapshot, updateWorkspaceAppearanceSettings } from '../../desktop/client';
import { buildAppearanceInput, type AppearancePatch } from '../../frame/appearance';

function seconds(milliseconds: number): string {
  return `${(milliseconds / 1000).toFixed(1)}s`;
}

export function EditorSettingsSection() {
  const { t } = useTranslation();
  const [autoSave, setAutoSave] = useState(true);
  const [intervalMs, setIntervalMs] = useState(500);
  const [minimizeToTray, setMinimizeToTray] = useState(true);

  useEffect(() => {
    let live = true;
    getWorkspaceSettingsSnapshot()
      .then((document) => {
        if (!live) return;
        setAutoSave(document.editor?.autoSave ?? true);
        setIntervalMs(document.editor?.autoSaveIntervalMs ?? 500);
        setMinimizeToTray(document.window?.minimizeToTray ?? true);
      })
      .catch((error: unknown) => console.error('Failed to load settings:', error));
    return () => {
      live = false;
    };
  }, []);

  // Re-read before each write: the command replaces all six values, and the stored theme and
  // language must go back unchanged.
  const save = async (patch: AppearancePatch) => {
    try {
      const document = await getWorkspaceSettingsSnapshot();
      await updateWorkspaceAppearanceSettings(buildAppearanceInput(document, patch));
    } catch (error) {
      console.error('Failed to save editor settings:', error);
    }
  };

  return (
    <section data-testid="editor-settings" className="rounded-2xl border border-vq-line bg-vq-surface p-6">
      <h2 className="text-base font-semibold text-zinc-900 dark:text-zinc-100">{t('settings.editorTab.title')}</h2>
      <p className="mt-1 text-sm text-zinc-500 dark:text-zinc-400">{t('settings.editorTab.autoSaveDescription')}</p>

      <div className="mt-5 flex items-center justify-between gap-6">
        <div>
          <Label htmlFor="settings-auto-save">{t('settings.editorTab.autoSave')}</Label>
          <p className="mt-1 text-xs text-zinc-500 dark:text-zinc-400">{t('settings.editorTab.autoSaveDescription')}</p>
        </div>
        <Switch
          id="settings-auto-save"
          checked={autoSave}
          onCheckedChange={(value) => {
            setAutoSave(value);
            void save({ autoSave: value });
          }}
        />
      </div>

      <div className="mt-5">
        <Label id="settings-interval-label">
          {t('settings.editorTab.autoSaveInterval')}
          <span className="font-normal text-zinc-500 dark:text-zinc-400" data-testid="interval-value">
            {seconds(intervalMs)}
          </span>
        </Label>
        <Slider
          className="mt-3"
          aria-labelledby="settings-interval-label"
          min={300}
          max={5000}
          step={100}
          value={[intervalMs]}
          disabled={!autoSave}
          onValueChange={([value]) => {
            if (value === undefined) return;
            setIntervalMs(value);
            void save({ autoSaveIntervalMs: value });
          }}
        />
        <div className="mt-1 flex justify-between text-xs text-zinc-400">
          <span>0.3s</span>
          <span>5.0s</span>
        </div>
      </div>

      <div className="mt-5 flex items-center justify-between gap-6">
        <div>
          <Label htmlFor="settings-minimize-to-tray">{t('settings.editorTab.minimizeToTray')}</Label>
          <p className="mt-1 text-xs text-zinc-500 dark:text-zinc-400">{t('settings.editorTab.minimizeToTrayDescription')}</p>
        </div>
        <Switch
          id="settings-minimize-to-tray"
          checked={minimizeToTray}
          onCheckedChange={(value) => {
            setMinimizeToTray(value);
            void save({ minimizeToTray: value });
          }}
        />
      </div>
    </section>
  );
}
