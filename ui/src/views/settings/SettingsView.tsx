import { useTranslation } from 'react-i18next';
import { AccountSection } from './account/AccountSection';
import { AiModelSection } from './ai/ModelPicker';
import { EditorSettingsSection } from './EditorSettingsSection';

export function SettingsView() {
  const { t } = useTranslation();
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-4 py-4">
      <h1 className="text-xl font-semibold text-zinc-900 dark:text-zinc-100">{t('navSettings')}</h1>
      <AccountSection />
      <AiModelSection />
      <EditorSettingsSection />
    </div>
  );
}
