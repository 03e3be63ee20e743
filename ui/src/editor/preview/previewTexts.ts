// The preview panel's texts, added to the interface's text tables without replacing any text
// the tables already hold.
import type { i18n } from 'i18next';

const zh = {
  live: '实时预览',
  print: '打印预览',
  fitWidth: '适应宽度',
  estimatedPages: '预估页数：{count}',
  estimateNotice: '根据实时版面估算，最终分页以 PDF 为准。',
  pageIndicator: '第 {current} 页 / 共 {total} 页',
  boundaryGuide: '估算分页线',
  boundaryLabel: '第 {page} 页 / 共 {total} 页',
  onePageSelected: '已为单页精选内容，原稿已保留。',
  onePageLeftOut: '未放入单页：{items}',
  shortened: '已缩短',
  onePageEstimateFailed: '实时单页估算遇到问题，请查看打印预览。',
  modeA4OnePage: 'A4 打印版式',
  refresh: '刷新预览',
  generating: '正在生成打印预览...',
  outdated: '预览已过期',
  failed: '打印预览生成失败',
  totalPages: '共 {count} 页',
  prevPage: '上一页',
  nextPage: '下一页',
  pageJump: '跳转到页面',
  pageAlt: '打印预览第 {page} 页',
  pageRendering: '正在渲染页面...',
  retry: '重试',
  idle: '暂无打印预览',
};

const en: typeof zh = {
  live: 'Live',
  print: 'Print preview',
  fitWidth: 'Fit to width',
  estimatedPages: 'Estimated pages: {count}',
  estimateNotice: 'Estimated from the live layout - the PDF decides the final pagination.',
  pageIndicator: 'Page {current} of {total}',
  boundaryGuide: 'Estimated page break',
  boundaryLabel: 'Page {page} of {total}',
  onePageSelected: 'Content was selected for one page. Your original is preserved.',
  onePageLeftOut: 'Left out of the page: {items}',
  shortened: 'shortened',
  onePageEstimateFailed: 'Live fitting encountered a problem. Check the print preview.',
  modeA4OnePage: 'A4 print layout',
  refresh: 'Refresh preview',
  generating: 'Generating print preview...',
  outdated: 'Preview is out of date',
  failed: 'Print preview failed',
  totalPages: '{count} pages',
  prevPage: 'Previous page',
  nextPage: 'Next page',
  pageJump: 'Jump to page',
  pageAlt: 'Page {page} of the print preview',
  pageRendering: 'Rendering page...',
  retry: 'Retry',
  idle: 'No print preview yet',
};

const toolbar = {
  zh: { zoomOut: '缩小预览', zoomIn: '放大预览' },
  en: { zoomOut: 'Zoom out preview', zoomIn: 'Zoom in preview' },
};
const layout = { zh: { hidePreview: '隐藏预览，专注编辑' }, en: { hidePreview: 'Hide preview and focus on editing' } };

export function addPreviewTexts(instance: i18n): void {
  if (!instance.isInitialized || instance.exists('editor.preview.live', { lng: 'en', fallbackLng: false })) return;
  for (const [language, preview] of [['zh', zh], ['en', en]] as const) {
    instance.addResourceBundle(language, 'translation', { editor: { preview, toolbar: toolbar[language], layout: layout[language] } }, true, false);
  }
}
