// The career profile page: basic details, photo, custom links and modules, saved on their own.
import { Award, Briefcase, Camera, FileText, FolderGit2, GraduationCap, Languages, Loader2, Plus, Puzzle, Trash2, Upload, Wrench, type LucideIcon } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useConfirm } from '../../components/confirm/ConfirmProvider';
import { inputClass } from '../../editor/forms/fields';
import { makeClientId } from '../../editor/ids';
import { downscaleImage } from '../../lib/imageScale';
import type { CareerProfileModule } from '../../records/careerProfile';
import { BASIC_FIELDS, MODULE_KINDS, emptyProfile, fieldText, itemsOf, kindOf, linksOf, listValue, newModule, type ItemField, type Pair } from './profileModel';
import { PROFILE_IMPORT_ACCEPT } from '../../import/profile/importProfileFile';
import { ProfileImportPanel } from './ProfileImportPanel';
import { useProfileEditing } from './useProfileEditing';
import { useProfileImport } from './useProfileImport';

export const PHOTO_LIMIT_PX = 320;
const PHOTO_QUALITY = 0.88;

const KIND_ICONS: Record<string, LucideIcon> = {
  summary: FileText,
  work_experience: Briefcase,
  education: GraduationCap,
  skills: Wrench,
  projects: FolderGit2,
  certifications: Award,
  languages: Languages,
  custom: Puzzle,
};

function usePair() {
  const { i18n } = useTranslation();
  return ([zh, en]: Pair) => (i18n.language.startsWith('zh') ? zh : en);
}

function Card({ title, children }: { title?: ReactNode; children: ReactNode }) {
  return (
    <section className="rounded-2xl border border-vq-line bg-vq-surface p-5">
      {title && <h2 className="mb-4 text-base font-semibold">{title}</h2>}
      {children}
    </section>
  );
}

function Labeled({ label, children, wide }: { label: string; children: ReactNode; wide?: boolean }) {
  return (
    <label className={wide ? 'col-span-2 block' : 'block'}>
      <span className="mb-1 block text-xs font-medium text-zinc-600 dark:text-zinc-400">{label}</span>
      {children}
    </label>
  );
}

// A list is edited as text, one entry a line. The box keeps exactly what is typed (a space
// before the next word, an empty new line) while the profile gets the entries it splits into;
// the text is read afresh only when the stored entries change from elsewhere.
function ListFieldInput({ label, value, onChange, pair }: { label: string; value: unknown; onChange(value: string[]): void; pair: (text: Pair) => string }) {
  const [draft, setDraft] = useState(() => fieldText(value));
  const entries = JSON.stringify(Array.isArray(value) ? value : listValue(fieldText(value)));
  const text = JSON.stringify(listValue(draft)) === entries ? draft : fieldText(value);
  return (
    <Labeled label={label} wide>
      <textarea
        rows={3}
        className={inputClass}
        aria-label={label}
        placeholder={pair(['每行一条', 'One entry per line'])}
        value={text}
        onChange={(event) => {
          setDraft(event.target.value);
          onChange(listValue(event.target.value));
        }}
      />
    </Labeled>
  );
}

function ItemFieldInput({ field, item, onChange, pair }: { field: ItemField; item: Record<string, unknown>; onChange(value: unknown): void; pair: (text: Pair) => string }) {
  const label = pair(field.label);
  const text = fieldText(item[field.key]);
  if (field.type === 'list') return <ListFieldInput label={label} value={item[field.key]} onChange={onChange} pair={pair} />;
  if (field.type === 'long') {
    return (
      <Labeled label={label} wide>
        <textarea
          rows={2}
          className={inputClass}
          placeholder={label}
          value={text}
          onChange={(event) => onChange(event.target.value)}
        />
      </Labeled>
    );
  }
  return (
    <Labeled label={label}>
      <input className={inputClass} placeholder={label} value={text} onChange={(event) => onChange(event.target.value)} />
    </Labeled>
  );
}

function ModuleCard({ module, onChange, onDelete, pair }: { module: CareerProfileModule; onChange(module: CareerProfileModule): void; onDelete(): void; pair: (text: Pair) => string }) {
  const known = kindOf(module.kind);
  const Icon = KIND_ICONS[module.kind] ?? Puzzle;
  const items = itemsOf(module);
  const setItems = (next: Record<string, unknown>[]) => onChange({ ...module, items: next });
  return (
    <section className="rounded-2xl border border-vq-line bg-vq-surface p-5" data-testid="profile-module" data-kind={module.kind}>
      <div className="mb-3 flex items-center gap-2">
        <Icon className="size-4 text-zinc-500" />
        <input aria-label={pair(['模块标题', 'Module title'])} className={`${inputClass} max-w-sm font-semibold`} value={module.title} onChange={(event) => onChange({ ...module, title: event.target.value })} />
        <button type="button" className="ml-auto inline-flex items-center gap-1 text-sm text-red-600" onClick={onDelete}>
          <Trash2 className="size-4" />
          {pair(['删除模块', 'Delete'])}
        </button>
      </div>
      {(module.kind === 'education' || module.kind === 'certifications') && (
        <p className="mb-3 text-xs text-zinc-500">{pair(['开启「AI 全权撰写」时，本模块中已填写的内容会原样写入简历。', 'With AI Authorship enabled, any details saved in this module are copied into the resume as entered.'])}</p>
      )}
      {known?.fields ? (
        <div className="flex flex-col gap-4">
          {items.map((item, index) => (
            <div key={typeof item.id === 'string' ? item.id : index} className="rounded-xl border border-vq-line p-3" data-testid="profile-entry">
              <div className="mb-2 flex items-center">
                <span className="text-xs font-semibold text-zinc-500">#{index + 1}</span>
                <button type="button" className="ml-auto text-zinc-400 hover:text-red-600" aria-label={pair(['删除条目', 'Delete entry'])} onClick={() => setItems(items.filter((_, position) => position !== index))}>
                  <Trash2 className="size-4" />
                </button>
              </div>
              <div className="grid grid-cols-2 gap-3">
                {known.fields!.map((field) => (
                  <ItemFieldInput
                    key={field.key}
                    field={field}
                    item={item}
                    pair={pair}
                    onChange={(value) => setItems(items.map((entry, position) => (position === index ? { ...entry, [field.key]: value } : entry)))}
                  />
                ))}
              </div>
            </div>
          ))}
          <button type="button" className="self-start rounded-md border border-dashed border-vq-line px-3 py-1.5 text-sm" onClick={() => setItems([...items, { id: makeClientId() }])}>
            + {pair(['添加条目', 'Add entry'])}
          </button>
        </div>
      ) : (
        <Labeled label={pair(['内容', 'Content'])}>
          <textarea rows={module.kind === 'custom' ? 4 : 3} className={inputClass} value={module.text} onChange={(event) => onChange({ ...module, text: event.target.value })} />
        </Labeled>
      )}
    </section>
  );
}

export function CareerProfilePage() {
  const pair = usePair();
  const confirm = useConfirm();
  const editing = useProfileEditing((message) => window.alert(pair(['离开页面时保存个人资料库失败：', 'Saving the career profile when leaving failed: ']) + message));
  const { profile, update } = editing;
  const chooser = useRef<HTMLInputElement>(null);
  const [photoFailed, setPhotoFailed] = useState(false);
  const importChooser = useRef<HTMLInputElement>(null);
  const profileImport = useProfileImport(pair, update);

  const setBasics = (patch: Record<string, unknown>) => update((current) => ({ ...current, basics: { ...current.basics, ...patch } }));
  const links = profile ? linksOf(profile.basics) : [];
  const setLinks = (next: unknown[]) => setBasics({ customLinks: next });
  const setModules = (change: (modules: CareerProfileModule[]) => CareerProfileModule[]) => update((current) => ({ ...current, modules: change(current.modules) }));
  const avatar = typeof profile?.basics.avatar === 'string' ? profile.basics.avatar : '';

  const upload = async (file: File | undefined) => {
    if (!file) return;
    try {
      const photo = await downscaleImage(file, PHOTO_LIMIT_PX, PHOTO_QUALITY);
      setPhotoFailed(false);
      setBasics({ avatar: photo });
    } catch (error) {
      console.error('Failed to read avatar image:', error);
      setPhotoFailed(true);
    } finally {
      if (chooser.current) chooser.current.value = '';
    }
  };

  const clearProfile = async () => {
    const confirmed = await confirm(pair(['已填写的基本信息和所有模块都会被移除。', 'Basic information and all modules will be removed.']), {
      title: pair(['清空资料库？', 'Clear the profile?']),
      destructive: true,
      okLabel: pair(['清空', 'Clear']),
    });
    if (confirmed) update(() => emptyProfile());
  };

  const statusText = { idle: '', saving: pair(['保存中', 'Saving']), saved: pair(['已保存', 'Saved']), failed: pair(['保存失败', 'Save failed']) }[editing.status.kind];

  // Nothing of the page before its profile is there: the header's actions and the import panel
  // would act on a profile that is not loaded yet.
  if (editing.loading) {
    return (
      <div className="mx-auto flex max-w-4xl justify-center py-12" data-testid="profile-page" role="status">
        <Loader2 className="size-6 animate-spin text-zinc-400" />
        <span className="sr-only">{pair(['正在读取个人资料库…', 'Loading your career profile…'])}</span>
      </div>
    );
  }

  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-5 py-4" data-testid="profile-page">
      <header className="flex items-start gap-4">
        <div className="flex-1">
          <h1 className="text-xl font-semibold">{pair(['个人信息', 'Career profile'])}</h1>
          <p className="mt-1 text-sm text-zinc-500">{pair(['一次填写个人资料，生成简历时可重复使用。', 'Enter your information once and reuse it across resumes.'])}</p>
        </div>
        <input
          ref={importChooser}
          type="file"
          accept={PROFILE_IMPORT_ACCEPT}
          className="hidden"
          data-testid="profile-import-input"
          onChange={(event) => {
            const chosen = event.target.files?.[0];
            event.target.value = '';
            if (chosen) void profileImport.start(chosen);
          }}
        />
        <button type="button" disabled={profileImport.running || !profile} onClick={() => importChooser.current?.click()} className="inline-flex items-center gap-1 rounded-md border border-vq-line px-3 py-1.5 text-sm disabled:opacity-50" data-testid="profile-import">
          {profileImport.running ? <Loader2 className="size-4 animate-spin" /> : <Upload className="size-4" />}
          {pair(['从文件导入', 'Import from file'])}
        </button>
        <span className="self-center text-xs text-zinc-500" data-testid="profile-save-status" data-status={editing.status.kind}>
          {statusText}
        </span>
        <button type="button" disabled={!profile} className="rounded-md bg-vq-primary px-4 py-1.5 text-sm text-white disabled:opacity-50" onClick={editing.saveNow}>
          {pair(['保存', 'Save'])}
        </button>
      </header>

      <div className="rounded-xl border border-vq-primary-border bg-vq-primary-soft p-4">
        <h2 className="text-sm font-semibold text-vq-primary-text">{pair(['生成简历时如何使用资料库', 'How resume generation uses your profile'])}</h2>
        <p className="mt-1 text-sm text-zinc-600 dark:text-zinc-300">
          {pair([
            '资料库始终保留你填写的原文。生成时，已填写的基本信息会原样写入。开启「AI 全权撰写」后，已填写的教育经历和资格证书也会原样写入。其余资料可供 AI 按岗位组织和扩写。固定内容越多，A4 单页上留给岗位正文的空间越少。',
            'Your profile keeps the original text you enter. Resume generation copies your saved basic information as entered. With AI Authorship enabled, it also copies your saved education and certifications as entered. AI can organize and expand the rest of your profile to suit the job. More fixed information leaves less room for tailored content on the A4 page.',
          ])}
        </p>
      </div>

      <ProfileImportPanel state={profileImport} pair={pair} currentAvatar={avatar} />

      {editing.status.kind === 'failed' && (
        <p role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700 dark:border-red-900/60 dark:bg-red-950/40 dark:text-red-300" data-testid="profile-save-failed">
          {pair(['个人资料库没有保存：', 'The career profile was not saved: '])}
          {editing.status.message}
        </p>
      )}

      {editing.loadFailed && (
        <div role="alert" className="flex items-center gap-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700 dark:border-red-900/60 dark:bg-red-950/40 dark:text-red-300" data-testid="profile-load-failed">
          <span className="flex-1">{pair(['读取个人资料库失败。', 'Could not load your career profile.'])}</span>
          <button type="button" className="rounded-md border border-red-300 px-2 py-0.5 dark:border-red-800" onClick={() => void editing.load()}>
            {pair(['重新读取', 'Try again'])}
          </button>
        </div>
      )}

      {profile && (
        <>
          <Card title={pair(['基本信息 · 原样写入', 'Basic information · Copied as entered'])}>
            <div className="mb-5 flex items-center gap-4">
              <button type="button" title={pair(['上传证件照', 'Upload photo'])} aria-label={pair(['上传证件照', 'Upload photo'])} onClick={() => chooser.current?.click()} className="flex h-28 w-20 items-center justify-center overflow-hidden rounded-md border border-vq-line bg-zinc-50 dark:bg-zinc-800">
                {avatar ? <img src={avatar} alt={pair(['证件照', 'Photo'])} className="size-full object-cover" data-testid="profile-photo" /> : <Camera className="size-5 text-zinc-400" />}
              </button>
              <input ref={chooser} type="file" accept="image/*" className="hidden" data-testid="profile-photo-input" onChange={(event) => void upload(event.target.files?.[0])} />
              <div className="flex flex-col gap-2">
                <span className="text-sm font-medium">{pair(['证件照', 'Photo'])}</span>
                <div className="flex gap-2">
                  <button type="button" className="rounded-md border border-vq-line px-2 py-1 text-xs" onClick={() => chooser.current?.click()}>
                    {avatar ? pair(['更换照片', 'Replace']) : pair(['上传照片', 'Upload'])}
                  </button>
                  {avatar && (
                    <button type="button" className="rounded-md border border-vq-line px-2 py-1 text-xs" onClick={() => setBasics({ avatar: '' })}>
                      {pair(['移除', 'Remove'])}
                    </button>
                  )}
                </div>
                <span className="text-xs text-zinc-500">{pair(['建议 1 寸免冠照，JPG/PNG', 'ID photo, JPG/PNG'])}</span>
                {photoFailed && (
                  <span role="alert" className="text-xs text-red-600">
                    {pair(['图片读取失败，请换一张图片重试。', 'Failed to read the image, please try another one.'])}
                  </span>
                )}
              </div>
            </div>
            <div className="grid grid-cols-2 gap-3">
              {BASIC_FIELDS.map(({ key, label }) => (
                <Labeled key={key} label={pair(label)}>
                  <input className={inputClass} placeholder={pair(label)} value={fieldText(profile.basics[key])} onChange={(event) => setBasics({ [key]: event.target.value })} />
                </Labeled>
              ))}
            </div>
            <h3 className="mb-2 mt-5 text-sm font-semibold">{pair(['自定义链接', 'Custom links'])}</h3>
            <div className="flex flex-col gap-2">
              {links.map((link, index) => (
                <div key={index} className="flex gap-2" data-testid="custom-link">
                  <input className={`${inputClass} max-w-40`} placeholder={pair(['名称', 'Label'])} value={link.label ?? ''} onChange={(event) => setLinks(links.map((entry, position) => (position === index ? { ...entry, label: event.target.value } : entry)))} />
                  <input className={inputClass} placeholder="https://" value={link.url ?? ''} onChange={(event) => setLinks(links.map((entry, position) => (position === index ? { ...entry, url: event.target.value } : entry)))} />
                  <button type="button" aria-label={pair(['删除', 'Delete'])} className="text-zinc-400 hover:text-red-600" onClick={() => setLinks(links.filter((_, position) => position !== index))}>
                    <Trash2 className="size-4" />
                  </button>
                </div>
              ))}
              <button type="button" className="self-start rounded-md border border-dashed border-vq-line px-3 py-1.5 text-sm" onClick={() => setLinks([...links, { label: '', url: '' }])}>
                + {pair(['添加链接', 'Add link'])}
              </button>
            </div>
          </Card>

          <h2 className="text-base font-semibold">{pair(['经历、技能与证书等资料', 'Experience, skills, and credentials'])}</h2>
          {profile.modules.map((module, index) => (
            <ModuleCard
              key={`${module.id}-${index}`}
              module={module}
              pair={pair}
              onChange={(edited) => setModules((modules) => modules.map((entry) => (entry.id === module.id ? edited : entry)))}
              onDelete={() => setModules((modules) => modules.filter((entry) => entry.id !== module.id))}
            />
          ))}

          <Card title={pair(['添加模块', 'Add a module'])}>
            <div className="flex flex-wrap gap-2">
              {MODULE_KINDS.map(({ kind, name }) => {
                const Icon = KIND_ICONS[kind] ?? Puzzle;
                return (
                  <button key={kind} type="button" className="inline-flex items-center gap-1.5 rounded-md border border-vq-line px-3 py-1.5 text-sm hover:border-vq-primary" onClick={() => setModules((modules) => [...modules, newModule(kind, pair(name))])}>
                    <Plus className="size-3.5" />
                    <Icon className="size-4" />
                    {pair(name)}
                  </button>
                );
              })}
            </div>
            <p className="mt-3 text-xs text-zinc-500">{pair(['自定义模块用来放任何模板里没有的内容，标题和正文都可以随意改。', 'Use a custom module for anything the built-in sections do not cover.'])}</p>
          </Card>

          <button type="button" className="self-start rounded-md border border-red-200 px-3 py-1.5 text-sm text-red-600" onClick={() => void clearProfile()}>
            {pair(['清空资料库', 'Clear profile'])}
          </button>
        </>
      )}
    </div>
  );
}

