// The career profile page's import, as shown: the step panel, the progress line with its cancel
// button, the error bar, and the preview of what a confirmation would merge.
import { Loader2, X } from 'lucide-react';
import { AiTaskProgress } from '../../ai/tasks/AiTaskProgress';
import { cn } from '../../lib/cn';
import type { ProfileImportStage } from '../../import/profile/importProfileFile';
import type { PersonalKey } from '../../import/normalizeImportedResume';
import { MODULE_KINDS, type Pair } from './profileModel';
import type { useProfileImport } from './useProfileImport';

type ProfileImport = ReturnType<typeof useProfileImport>;

const STAGE_TEXTS: Record<ProfileImportStage, Pair> = {
  reading: ['正在读取文件', 'Reading file'],
  extracting: ['正在提取文字', 'Extracting text'],
  rendering: ['正在渲染页面', 'Rendering pages'],
  parsing: ['AI 正在解析', 'Parsing with AI'],
  avatar: ['正在识别证件照', 'Detecting photo'],
};

// Marital status is merged but not listed.
const PREVIEW_FIELDS: [PersonalKey, Pair][] = [
  ['fullName', ['姓名', 'Name']],
  ['jobTitle', ['求职意向', 'Target role']],
  ['email', ['邮箱', 'Email']],
  ['phone', ['电话', 'Phone']],
  ['wechat', ['微信', 'WeChat']],
  ['location', ['现居地', 'Location']],
  ['hometown', ['籍贯', 'Hometown']],
  ['age', ['年龄', 'Age']],
  ['gender', ['性别', 'Gender']],
  ['politicalStatus', ['政治面貌', 'Political status']],
  ['ethnicity', ['民族', 'Ethnicity']],
  ['educationLevel', ['最高学历', 'Education level']],
  ['yearsOfExperience', ['工作年限', 'Experience']],
  ['github', ['GitHub', 'GitHub']],
  ['linkedin', ['LinkedIn', 'LinkedIn']],
  ['website', ['个人网站', 'Website']],
];

const CHIP_PARTS = [
  ['workExperience', 'work_experience'],
  ['education', 'education'],
  ['skills', 'skills'],
  ['projects', 'projects'],
  ['certifications', 'certifications'],
  ['languages', 'languages'],
] as const;

function Preview({ state, pair, currentAvatar }: { state: ProfileImport; pair: (text: Pair) => string; currentAvatar: string }) {
  const pending = state.pending!;
  const { personalInfo } = pending.parsed;
  const details = PREVIEW_FIELDS.filter(([key]) => personalInfo[key].trim() !== '');
  const chips: string[] = [];
  if (pending.parsed.summary) chips.push(pair(['个人简介', 'Summary']));
  for (const [part, kind] of CHIP_PARTS) {
    const count = pending.parsed[part]?.length ?? 0;
    const name = MODULE_KINDS.find((entry) => entry.kind === kind)!.name;
    if (count > 0) chips.push(`${pair(name)} · ${count}`);
  }
  return (
    <section className="rounded-2xl border border-vq-primary-border bg-vq-surface p-5" data-testid="profile-import-preview">
      <h2 className="text-base font-semibold">
        {pair(['导入预览', 'Import preview'])} <span className="ml-2 text-sm font-normal text-zinc-500">{pending.fileName}</span>
      </h2>
      <p className="mt-1 text-xs text-zinc-500">
        {pair(['确认后会把这些内容合并进资料库：基本信息覆盖同名非空字段，模块追加并自动去重。已有内容不会被空字段冲掉。', 'Confirming merges this into your profile: non-empty basic fields overwrite, modules append with de-duplication. Existing content is never wiped by empty fields.'])}
      </p>
      {details.length > 0 ? (
        <dl className="mt-3 grid grid-cols-2 gap-x-4 gap-y-1 text-sm">
          {details.map(([key, label]) => (
            <div key={key} className="flex gap-2">
              <dt className="text-zinc-500">{pair(label)}</dt>
              <dd className="min-w-0 truncate">{personalInfo[key]}</dd>
            </div>
          ))}
        </dl>
      ) : (
        <p className="mt-3 text-sm text-zinc-500">{pair(['没有从文件里识别到基本信息，只能导入下面的模块内容。', 'No basic information detected; only module content will be imported.'])}</p>
      )}
      {chips.length > 0 && (
        <div className="mt-3 flex flex-wrap gap-2">
          {chips.map((chip) => (
            <span key={chip} className="rounded-full bg-vq-primary-soft px-2.5 py-0.5 text-xs text-vq-primary-text" data-testid="profile-import-chip">
              {chip}
            </span>
          ))}
        </div>
      )}
      {pending.avatarCandidates.length > 0 && (
        <div className="mt-4">
          <p className="mb-2 text-sm">{pair(['检测到证件照（点击切换是否导入）', 'Detected photo (click to toggle)'])}</p>
          <div className="flex gap-3">
            {currentAvatar && (
              <figure className="flex flex-col items-center text-xs text-zinc-500">
                <img src={currentAvatar} alt="" className="h-24 w-18 rounded border border-vq-line object-cover" />
                {pair(['当前', 'Current'])}
              </figure>
            )}
            {pending.avatarCandidates.map((candidate) => {
              const checked = pending.checkedAvatars.includes(candidate.path);
              return (
                <button
                  key={candidate.path}
                  type="button"
                  aria-pressed={checked}
                  title={`${candidate.width}×${candidate.height}`}
                  onClick={() => state.toggleAvatar(candidate.path)}
                  className={cn('overflow-hidden rounded border-2', checked ? 'border-vq-primary' : 'border-transparent opacity-50')}
                  data-testid="profile-import-photo"
                >
                  <img src={candidate.dataUrl} alt="" className="h-24 w-18 object-cover" />
                </button>
              );
            })}
          </div>
        </div>
      )}
      <div className="mt-4 flex gap-2">
        <button type="button" className="rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white" onClick={state.confirmImport} data-testid="profile-import-confirm">
          {pair(['确认导入', 'Import'])}
        </button>
        <button type="button" className="rounded-md border border-vq-line px-3 py-1.5 text-sm" onClick={state.dropPreview} data-testid="profile-import-cancel">
          {pair(['取消', 'Cancel'])}
        </button>
      </div>
    </section>
  );
}

export function ProfileImportPanel({ state, pair, currentAvatar }: { state: ProfileImport; pair: (text: Pair) => string; currentAvatar: string }) {
  const { steps } = state;
  return (
    <>
      {(state.running || state.error) && steps.steps.length > 0 && <AiTaskProgress steps={steps.steps} stream={steps.stream} progress={steps.progress} error={steps.error} />}
      {state.running && state.progress && (
        <div className="flex items-center gap-2 rounded-lg border border-vq-line px-3 py-2 text-sm" role="status" data-testid="profile-import-progress">
          <Loader2 className="size-4 animate-spin text-vq-primary" />
          <span className="min-w-0 flex-1 truncate">
            {state.progress.fileName} · {pair(STAGE_TEXTS[state.progress.stage])}
          </span>
          <button type="button" className="rounded-md border border-vq-line px-2 py-0.5 text-xs" onClick={state.cancel} data-testid="profile-import-stop">
            {pair(['取消', 'Cancel'])}
          </button>
        </div>
      )}
      {state.error && (
        <div role="alert" className="flex items-center gap-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700 dark:border-red-900/60 dark:bg-red-950/40 dark:text-red-300" data-testid="profile-import-error">
          <span className="flex-1">{state.error}</span>
          <button type="button" aria-label={pair(['关闭', 'Dismiss'])} onClick={state.dismissError}>
            <X className="size-4" />
          </button>
        </div>
      )}
      {state.pending && <Preview state={state} pair={pair} currentAvatar={currentAvatar} />}
    </>
  );
}
