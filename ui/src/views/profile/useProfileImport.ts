// The career profile page's import: a resume file read by the model into a preview, merged into
// the profile only when the user confirms. Cancel stops a running import; nothing is kept.
import { useRef, useState } from 'react';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { useGenerationSteps } from '../../desktop/useGenerationSteps';
import { ImportCancelledError } from '../../import/importErrors';
import { importProfileFile, profileFileKind, type ProfileImportProgress, type ProfileImportResult } from '../../import/profile/importProfileFile';
import { mergeParsedProfile } from '../../import/profile/mergeParsedProfile';
import { errorText } from '../../lib/errorText';
import type { CareerProfile } from '../../records/careerProfile';
import type { Pair } from './profileModel';

export interface PendingProfileImport extends ProfileImportResult {
  fileName: string;
  checkedAvatars: string[];
}

export function useProfileImport(pair: (text: Pair) => string, update: (change: (profile: CareerProfile) => CareerProfile) => void) {
  const confirm = useConfirm();
  const tracker = useGenerationSteps();
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<ProfileImportProgress | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [pending, setPending] = useState<PendingProfileImport | null>(null);
  const controller = useRef<AbortController | null>(null);
  const step = useRef('read');

  const start = async (file: File) => {
    if (profileFileKind(file.name) === 'unsupported') {
      setError(pair(['只支持 Word（.docx）、PDF、PNG、JPG、WebP。', 'Only Word (.docx), PDF, PNG, JPG and WebP are supported.']));
      return;
    }
    const abort = new AbortController();
    controller.current = abort;
    setError(null);
    setPending(null);
    setRunning(true);
    setProgress({ stage: 'reading', completed: 0, total: 1, fileName: file.name });
    tracker.reset();
    tracker.startStep('read', pair(['读取并提取文件', 'Reading source file']));
    step.current = 'read';
    try {
      const result = await importProfileFile(
        file,
        (report) => {
          setProgress(report);
          if (report.event) tracker.handleStreamEvent(report.event);
          tracker.setProgress(report.completed, report.total);
          if (report.stage === 'parsing' && step.current !== 'parse') {
            tracker.completeStep(step.current);
            tracker.startStep('parse', pair(['AI 解析简历内容', 'Parsing resume content']));
            step.current = 'parse';
          }
        },
        {
          signal: abort.signal,
          language: pair(['zh', 'en']),
          confirmUnmaskedPictures: () =>
            confirm(
              pair([
                '你已开启隐私脱敏，但图片和扫描版 PDF 的页面无法脱敏：其中的姓名、电话等个人信息会原样发送给 AI。仍要继续吗？',
                'Privacy masking is on, but pictures and the pages of a scanned PDF cannot be masked: the name, phone number and other personal details in them are sent to the AI as they are. Continue anyway?',
              ]),
              { title: pair(['图片无法脱敏', 'Pictures cannot be masked']), okLabel: pair(['仍然发送', 'Send anyway']) },
            ),
          confirmCutOffAnswer: () =>
            confirm(
              pair([
                'AI 的回答在结束前被截断，截断处之后的简历内容没有读到。仍要使用已读到的部分吗？',
                "The AI's answer was cut off before it ended: the resume content after the cut was not read. Use the part that was read?",
              ]),
              { title: pair(['AI 的回答被截断', "The AI's answer was cut off"]), okLabel: pair(['使用已读到的部分', 'Use what was read']) },
            ),
        },
      );
      tracker.completeStep(step.current);
      setPending({ ...result, fileName: file.name, checkedAvatars: result.avatarCandidates.map((candidate) => candidate.path) });
    } catch (failure) {
      if (failure instanceof ImportCancelledError) {
        tracker.reset();
        return;
      }
      console.error('Failed to parse profile import:', failure);
      const message = errorText(failure);
      tracker.failStep(step.current, message);
      setError(message);
    } finally {
      controller.current = null;
      setRunning(false);
      setProgress(null);
    }
  };

  const cancel = () => controller.current?.abort();

  const toggleAvatar = (path: string) =>
    setPending((current) => current && { ...current, checkedAvatars: current.checkedAvatars.includes(path) ? current.checkedAvatars.filter((entry) => entry !== path) : [...current.checkedAvatars, path] });

  const confirmImport = () => {
    if (!pending) return;
    const photo = pending.avatarCandidates.find((candidate) => pending.checkedAvatars.includes(candidate.path));
    update((profile) => {
      const merged = mergeParsedProfile(profile, pending.parsed);
      return photo ? { ...merged, basics: { ...merged.basics, avatar: photo.dataUrl } } : merged;
    });
    setPending(null);
  };

  return {
    running,
    progress,
    error,
    pending,
    steps: tracker,
    start,
    cancel,
    toggleAvatar,
    confirmImport,
    dropPreview: () => setPending(null),
    dismissError: () => setError(null),
  };
}
