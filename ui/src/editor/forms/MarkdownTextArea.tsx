// A Markdown text box with a small formatting toolbar, an expand toggle and a rendered preview.
import { Bold, Code, Eye, Italic, Link, List, Maximize2, Minimize2, Pencil } from 'lucide-react';
import { useId, useState } from 'react';
import { useTranslation } from 'react-i18next';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { FieldLabel, iconButtonClass, inputClass } from './fields';
import { insertLink, toggleLineBullet, wrapSelection, type TextEdit } from './markdownEdits';
import { useSelectionAfterEdit } from './useSelectionAfterEdit';

export function MarkdownPreview({ text, emptyText }: { text: string; emptyText: string }) {
  return (
    <div className="prose prose-sm min-h-12 max-w-none rounded-md border border-vq-line px-3 py-2 text-sm dark:prose-invert" data-testid="markdown-preview">
      {text.trim() === '' ? <p className="text-zinc-400">{emptyText}</p> : <Markdown remarkPlugins={[remarkGfm]}>{text}</Markdown>}
    </div>
  );
}

export function MarkdownTextArea({
  label,
  value,
  onChange,
  rows = 4,
  expandedRows = rows * 2,
}: {
  label: string;
  value: string;
  onChange(value: string): void;
  rows?: number;
  expandedRows?: number;
}) {
  const { t } = useTranslation();
  const id = useId();
  const [preview, setPreview] = useState(false);
  const [expanded, setExpanded] = useState(false);
  const { ref, apply } = useSelectionAfterEdit(value);
  const shownRows = expanded ? expandedRows : rows;

  const edit = (make: (text: string, start: number, end: number) => TextEdit) => {
    const area = ref.current;
    if (!area) return;
    apply(make(area.value, area.selectionStart, area.selectionEnd), onChange);
  };
  const tools = [
    { title: t('editor.fields.markdownBold'), icon: Bold, make: (text: string, start: number, end: number) => wrapSelection(text, start, end, '**') },
    { title: t('editor.fields.markdownItalic'), icon: Italic, make: (text: string, start: number, end: number) => wrapSelection(text, start, end, '*') },
    { title: t('editor.fields.markdownCode'), icon: Code, make: (text: string, start: number, end: number) => wrapSelection(text, start, end, '`') },
    { title: t('editor.fields.markdownList'), icon: List, make: (text: string, start: number) => toggleLineBullet(text, start) },
    { title: t('editor.fields.markdownLink'), icon: Link, make: (text: string, start: number, end: number) => insertLink(text, start, end, t('editor.fields.markdownLinkText')) },
  ];

  return (
    <div data-testid="markdown-field">
      <div className="flex items-center gap-1">
        <FieldLabel htmlFor={id}>{label}</FieldLabel>
        <span className="ml-auto" />
        {!preview && expandedRows > rows && (
          <button
            type="button"
            className={iconButtonClass}
            title={t(expanded ? 'editor.fields.collapseEditor' : 'editor.fields.expandEditor')}
            aria-label={t(expanded ? 'editor.fields.collapseEditor' : 'editor.fields.expandEditor')}
            onClick={() => setExpanded(!expanded)}
          >
            {expanded ? <Minimize2 className="size-3.5" /> : <Maximize2 className="size-3.5" />}
          </button>
        )}
        <button
          type="button"
          className={iconButtonClass}
          title={t(preview ? 'editor.fields.markdownEdit' : 'editor.fields.markdownPreview')}
          aria-label={t(preview ? 'editor.fields.markdownEdit' : 'editor.fields.markdownPreview')}
          onClick={() => setPreview(!preview)}
        >
          {preview ? <Pencil className="size-3.5" /> : <Eye className="size-3.5" />}
        </button>
      </div>
      {preview ? (
        <MarkdownPreview text={value} emptyText={t('editor.fields.markdownEmpty')} />
      ) : (
        <>
          <div className="mb-1 flex gap-0.5">
            {tools.map(({ title, icon: Icon, make }) => (
              <button key={title} type="button" title={title} aria-label={title} className={iconButtonClass} onMouseDown={(event) => event.preventDefault()} onClick={() => edit(make)}>
                <Icon className="size-3.5" />
              </button>
            ))}
          </div>
          <textarea
            id={id}
            ref={ref}
            rows={shownRows}
            style={{ minHeight: `${shownRows * 1.5}rem` }}
            className={inputClass}
            placeholder={t('editor.fields.markdownPlaceholder')}
            value={value}
            onChange={(event) => onChange(event.target.value)}
          />
        </>
      )}
    </div>
  );
}
