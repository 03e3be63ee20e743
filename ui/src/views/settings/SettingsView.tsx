import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { EditorSettingsSection } from './EditorSettingsSection';
import { WorkspaceRecoveryPanel } from './recovery/WorkspaceRecoveryPanel';

function SectionNotBuilt({ name, children }: { name: string; children?: ReactNode }) {
  return (
    <section className="rounded-2xl border border-dashed border-vq-line bg-vq-surface p-6 text-sm text-zinc-500 dark:text-zinc-400">
      The {name} section is not built yet.
      {children}
    </section>
  );
}

export function SettingsView() {
  const { t } = useTranslation();
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-4 py-4">
      <h1 className="text-xl font-semibold text-zinc-900 dark:text-zinc-100">{t('navSettings')}</h1>
      <SectionNotBuilt name="platform account">
        <WorkspaceRecoveryPanel />
      </SectionNotBuilt>
      <SectionNotBuilt name="AI model" />
      <EditorSettingsSection />
    </div>
  );
}
