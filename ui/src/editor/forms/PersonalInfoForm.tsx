// The personal details: avatar with its frame shape, then the detail fields two per row.
import { Camera, X } from 'lucide-react';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { downscaleImage } from '../../lib/imageScale';
import { cn } from '../../lib/cn';
import { useCurrentResumeStore } from '../currentResumeStore';
import { FieldGrid, SelectField, TextField, iconButtonClass, textOf } from './fields';
import type { SectionFormProps } from './formTypes';

export const AVATAR_LIMIT_PX = 200;
const AVATAR_QUALITY = 0.85;

type Field = { key: string; choice?: string; type?: string };

const FIELDS: Field[] = [
  { key: 'fullName' },
  { key: 'jobTitle' },
  { key: 'age' },
  { key: 'gender', choice: 'genderOptions' },
  { key: 'politicalStatus', choice: 'politicalStatusOptions' },
  { key: 'ethnicity', choice: 'ethnicityOptions' },
  { key: 'hometown' },
  { key: 'maritalStatus', choice: 'maritalStatusOptions' },
  { key: 'yearsOfExperience' },
  { key: 'educationLevel', choice: 'educationLevelOptions' },
  { key: 'availability' },
  { key: 'expectedSalary' },
  { key: 'email', type: 'email' },
  { key: 'phone', type: 'tel' },
  { key: 'wechat' },
  { key: 'location' },
];

export function PersonalInfoForm({ section, onUpdate }: SectionFormProps) {
  const { t } = useTranslation();
  const content = section.content;
  const avatarStyle = useCurrentResumeStore((state) => state.currentResume?.themeConfig.avatarStyle ?? 'oneInch');
  const updateTheme = useCurrentResumeStore((state) => state.updateTheme);
  const chooser = useRef<HTMLInputElement>(null);
  const avatar = textOf(content.avatar);

  const upload = async (file: File | undefined) => {
    if (!file) return;
    try {
      onUpdate({ avatar: await downscaleImage(file, AVATAR_LIMIT_PX, AVATAR_QUALITY) });
    } catch (error) {
      console.error('Failed to read avatar image:', error);
    } finally {
      if (chooser.current) chooser.current.value = '';
    }
  };

  return (
    <div className="flex flex-col gap-4">
      <div className="flex items-center gap-3">
        <button
          type="button"
          className="flex size-16 items-center justify-center overflow-hidden rounded-full border border-vq-line bg-zinc-50 dark:bg-zinc-800"
          aria-label={t('editor.fields.avatarUpload')}
          onClick={() => chooser.current?.click()}
        >
          {avatar ? <img src={avatar} alt={t('editor.fields.avatar')} className="size-full object-cover" data-testid="avatar-image" /> : <Camera className="size-5 text-zinc-400" />}
        </button>
        <input ref={chooser} type="file" accept="image/*" className="hidden" data-testid="avatar-input" onChange={(event) => void upload(event.target.files?.[0])} />
        {(['oneInch', 'circle'] as const).map((style) => (
          <button
            key={style}
            type="button"
            aria-pressed={avatarStyle === style}
            onClick={() => updateTheme({ avatarStyle: style })}
            className={cn('rounded-md border px-2 py-1 text-xs', avatarStyle === style ? 'border-vq-primary bg-vq-primary-soft text-vq-primary-text' : 'border-vq-line text-zinc-600 dark:text-zinc-300')}
          >
            {t(style === 'circle' ? 'themeEditor.avatarCircle' : 'themeEditor.avatarOneInch')}
          </button>
        ))}
        {avatar && (
          <button type="button" className={iconButtonClass} aria-label={t('editor.fields.clear')} title={t('editor.fields.clear')} onClick={() => onUpdate({ avatar: '' })}>
            <X className="size-4" />
          </button>
        )}
      </div>
      <FieldGrid>
        {FIELDS.map(({ key, choice, type }) =>
          choice ? (
            <SelectField key={key} label={t(`editor.fields.${key}`)} value={content[key]} options={t(`editor.fields.${choice}`).split(',')} onChange={(value) => onUpdate({ [key]: value })} />
          ) : (
            <TextField key={key} label={t(`editor.fields.${key}`)} type={type} value={content[key]} onChange={(value) => onUpdate({ [key]: value })} />
          ),
        )}
      </FieldGrid>
      <TextField label={t('editor.fields.website')} value={content.website} onChange={(value) => onUpdate({ website: value })} />
    </div>
  );
}
