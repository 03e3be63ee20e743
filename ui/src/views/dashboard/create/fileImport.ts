// What the two dialogs share about an import: the vision model they read when they open,
// whether the chosen file can be imported, the questions asked before unmasked pictures leave and before a cut-off answer is used,
// and the wording of a failure.
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useConfirm } from '../../../components/confirm/ConfirmProvider';
import { getRelayAiSettings } from '../../../desktop/aiStream';
import { DesktopUnavailableError } from '../../../desktop/bridge';
import { ResumeImportError } from '../../../import/importErrors';
import { detectResumeFileKind } from '../../../import/importExportedResumeJson';
import type { CutOffAnswerConsent } from '../../../import/modelRequest';
import type { UnmaskedPictureConsent } from '../../../import/pictureConsent';
import { errorText } from '../../../lib/errorText';

// The resume-import vision model, read each time a dialog opens.
export function useImportVisionModel(open: boolean) {
  const [visionModel, setVisionModel] = useState('');
  const [loading, setLoading] = useState(false);
  useEffect(() => {
    if (!open) return undefined;
    let live = true;
    setLoading(true);
    getRelayAiSettings()
      .then((settings) => live && setVisionModel(settings.resumeImportVisionModel ?? ''))
      .catch(() => live && setVisionModel(''))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [open]);
  return { visionModel, loading };
}

// A picture needs the vision model; everything else the check took can be imported.
export function canImportFile(file: File | null, visionModel: string, settingsLoading: boolean): boolean {
  if (!file) return false;
  return !(detectResumeFileKind(file.name) === 'image' && !settingsLoading && visionModel.trim() === '');
}

export function useUnmaskedPictureConsent(): UnmaskedPictureConsent {
  const { t } = useTranslation();
  const confirm = useConfirm();
  return () => confirm(t('dashboard.upload.unmasked.body'), { title: t('dashboard.upload.unmasked.title'), okLabel: t('dashboard.upload.unmasked.ok') });
}

export function useCutOffAnswerConsent(): CutOffAnswerConsent {
  const { t } = useTranslation();
  const confirm = useConfirm();
  return () => confirm(t('dashboard.upload.cutOff.body'), { title: t('dashboard.upload.cutOff.title'), okLabel: t('dashboard.upload.cutOff.ok') });
}

export interface VisionTexts {
  image?: string;
  scannedPdf?: string;
}

const OUTSIDE_DESKTOP = '当前页面不在桌面运行环境中，无法创建本地简历，请在桌面应用窗口中操作。';

export function describeImportError(error: unknown, fallback: string, vision: VisionTexts = {}): string {
  if (error instanceof ResumeImportError) {
    if (error.code === 'vision_model_required_for_image') return vision.image ?? fallback;
    if (error.code === 'vision_model_required_for_scanned_pdf') return vision.scannedPdf ?? fallback;
  }
  // A page outside the desktop program has no host to store into; the bridge's own error says little.
  if (error instanceof DesktopUnavailableError) return OUTSIDE_DESKTOP;
  if (!(error instanceof Error) && typeof error !== 'string') return fallback;
  const text = errorText(error);
  if (text.includes('__QUORVANE__')) return OUTSIDE_DESKTOP;
  return text === '' ? fallback : text;
}
