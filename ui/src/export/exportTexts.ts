// The export dialog's texts, added to the interface's text tables without replacing any text
// the tables already hold.
import type { i18n } from 'i18next';

const zh = {
  title: '导出简历',
  description: '选择导出格式下载简历',
  pdf: 'PDF',
  pdfDescription: 'A4 单页排版，自动调整间距与内容，放进一页',
  html: 'HTML',
  htmlDescription: '网页格式',
  txt: '纯文本',
  txtDescription: '简单文本文件',
  markdown: 'Markdown',
  markdownDescription: '可读性强的文本格式',
  json: 'JSON',
  jsonDescription: '结构化数据',
  anonymizeSensitiveData: '数据脱敏',
  anonymizeSensitiveDataDescription: '开启后，所有导出格式都会把敏感字段和文本中的邮箱、手机号、私人链接、姓名、公司名、学校名替换为星号。',
  anonymizedFileName: '匿名简历',
  export: '导出',
  exporting: '导出中...',
  cancel: '取消',
  success: '导出成功！',
  closeAfterExport: '文件写入后窗口将关闭。',
};

const en: typeof zh = {
  title: 'Export Resume',
  description: 'Choose a format to export your resume',
  pdf: 'PDF',
  pdfDescription: 'One A4 page; spacing and content are fitted to the page',
  html: 'HTML',
  htmlDescription: 'Web page format',
  txt: 'Plain Text',
  txtDescription: 'Simple text file',
  markdown: 'Markdown',
  markdownDescription: 'Readable text format',
  json: 'JSON',
  jsonDescription: 'Structured data',
  anonymizeSensitiveData: 'Anonymize sensitive data',
  anonymizeSensitiveDataDescription:
    'When enabled, every export format replaces sensitive fields and inline emails, phone numbers, private links, names, company names, and school names with asterisks while keeping public repository URLs and resume content reviewable.',
  anonymizedFileName: 'anonymous-resume',
  export: 'Export',
  exporting: 'Exporting...',
  cancel: 'Cancel',
  success: 'Export successful!',
  closeAfterExport: 'The window will close once the file is written.',
};

// Shown when a key has no text.
export const exportFallbacks = {
  title: en.title,
  description: en.description,
  export: en.export,
  exporting: en.exporting,
  cancel: en.cancel,
  close: 'Close',
  anonymizedFileName: en.anonymizedFileName,
  success: en.success,
  anonymizeSensitiveData: en.anonymizeSensitiveData,
  anonymizeSensitiveDataDescription: en.anonymizeSensitiveDataDescription,
  closeAfterExport: en.closeAfterExport,
};

const common = { zh: { close: '关闭' }, en: { close: 'Close' } };

export function addExportTexts(instance: i18n): void {
  if (!instance.isInitialized || instance.exists('export.title', { lng: 'en', fallbackLng: false })) return;
  for (const [language, texts] of [['zh', zh], ['en', en]] as const) {
    instance.addResourceBundle(language, 'translation', { export: texts, common: common[language] }, true, false);
  }
}
