import type { HostWordings } from '../hostWordings';

// The messages of pdf/pdf_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  'No supported Chrome/Edge browser was found for PDF export. Set CHROME_PATH or TESSMIRE_DESKTOP_BROWSER_PATH to continue.': {
    en: 'No supported Chrome/Edge browser was found for PDF export. Set CHROME_PATH or TESSMIRE_DESKTOP_BROWSER_PATH to continue.',
    zh: '没有找到可用于导出 PDF 的 Chrome/Edge 浏览器。请设置 CHROME_PATH 或 TESSMIRE_DESKTOP_BROWSER_PATH 后再试。',
  },
  'failed to launch browser {browser} for pdf export: {cause}': {
    en: 'Could not start the browser {browser} to export the PDF: {cause}',
    zh: '无法启动浏览器 {browser} 导出 PDF：{cause}',
  },
  'pdf export browser command failed (status: {status}). stdout: {stdout} stderr: {stderr}': {
    en: 'The browser failed while exporting the PDF (status: {status}). stdout: {stdout} stderr: {stderr}',
    zh: '浏览器导出 PDF 时出错（状态：{status}）。标准输出：{stdout} 错误输出：{stderr}',
  },
  'pdf export timed out: browser did not exit within the timeout and no PDF was produced': {
    en: 'The PDF export timed out: the browser did not finish in time and no PDF was made',
    zh: 'PDF 导出超时：浏览器没有按时结束，也没有生成 PDF',
  },
  'pdf export task panicked: {cause}': {
    en: 'The PDF export stopped unexpectedly: {cause}',
    zh: 'PDF 导出意外中断：{cause}',
  },
  'invalid export extension: {extension}': {
    en: 'Invalid export file extension: {extension}',
    zh: '导出文件的扩展名无效：{extension}',
  },
  'requested export output path must not be empty': {
    en: 'Choose where to save the export',
    zh: '请选择导出文件的保存位置',
  },
  'requested export output path must include a parent directory': {
    en: 'The export path must include the folder to save it in',
    zh: '导出路径需要包含保存的文件夹',
  },
  'requested export output path must be absolute': {
    en: 'The export path must be a full path',
    zh: '导出路径必须是完整路径',
  },
  'requested export output path must include a file name': {
    en: 'The export path must include a file name',
    zh: '导出路径需要包含文件名',
  },
  'failed to write export {path}: {cause}': {
    en: 'Could not save the export {path}: {cause}',
    zh: '保存导出文件 {path} 失败：{cause}',
  },
  'failed to write template validation export {path}: {cause}': {
    en: 'Could not save the template check file {path}: {cause}',
    zh: '保存模板校验文件 {path} 失败：{cause}',
  },
  'failed to convert {path} to a file URL': {
    en: 'Could not turn {path} into a file address',
    zh: '无法把 {path} 转换为文件地址',
  },
  'failed to resolve app cache dir: unknown path': {
    en: "Could not find the app's cache folder: the home folder is unknown",
    zh: '找不到应用的缓存文件夹：无法确定用户主目录',
  },
  'pdf export did not produce a stable output file at {path} within {limit}ms': {
    en: 'The PDF export did not finish writing {path} within {limit} ms',
    zh: 'PDF 导出未能在 {limit} 毫秒内写完 {path}',
  },
  'failed to read generated pdf {path}: {cause}': {
    en: 'Could not read the generated PDF {path}: {cause}',
    zh: '读取生成的 PDF {path} 失败：{cause}',
  },
  'pdf export': {
    en: 'PDF export',
    zh: 'PDF 导出',
  },
  'pdf preview': {
    en: 'PDF preview',
    zh: 'PDF 预览',
  },
  '{label} produced a non-PDF file at {path}': {
    en: '{label} produced a file that is not a PDF at {path}',
    zh: '{label}在 {path} 生成的不是 PDF 文件',
  },
  'PDF file is invalid: {label} produced an unreadable PDF at {path}': {
    en: 'The PDF file is invalid: {label} produced an unreadable PDF at {path}',
    zh: 'PDF 文件无效：{label}在 {path} 生成的 PDF 无法读取',
  },
  "{label} rendered Chrome's file-not-found error page for {path}": {
    en: "{label} printed the browser's file-not-found page for {path}",
    zh: '{label}打印出的是浏览器的“找不到文件”页面：{path}',
  },
  'pdf preview output changed while reading {path}': {
    en: 'The PDF preview changed while it was being read: {path}',
    zh: 'PDF 预览在读取时发生了变化：{path}',
  },
  'failed to create print lock {path}: {cause}': {
    en: 'Could not create the print lock {path}: {cause}',
    zh: '创建打印锁文件 {path} 失败：{cause}',
  },
  'failed to remove existing pdf export {path}: {cause}': {
    en: 'Could not remove the existing PDF {path}: {cause}',
    zh: '删除已有的 PDF 文件 {path} 失败：{cause}',
  },
  'failed to replace pdf export {path}: {cause}': {
    en: 'Could not replace the PDF {path}: {cause}',
    zh: '替换 PDF 文件 {path} 失败：{cause}',
  },
  'failed to write temporary preview html {path}: {cause}': {
    en: 'Could not write the temporary preview page {path}: {cause}',
    zh: '写入临时预览页面 {path} 失败：{cause}',
  },
  'failed to write temporary pdf html {path}: {cause}': {
    en: 'Could not write the temporary PDF page {path}: {cause}',
    zh: '写入临时 PDF 页面 {path} 失败：{cause}',
  },
  'failed to record the temporary pdf in {path}: {cause}': {
    en: 'Could not record the temporary PDF in {path}: {cause}',
    zh: '在 {path} 中记录临时 PDF 失败：{cause}',
  },
  'Failed to extract text from PDF: {cause}': {
    en: 'Could not read the text of the PDF: {cause}',
    zh: '提取 PDF 文字失败：{cause}',
  },
  'the file is not a readable PDF document': {
    en: 'the file is not a readable PDF document',
    zh: '这个文件不是可读取的 PDF 文档',
  },
  'the document is protected by a password': {
    en: 'the document is protected by a password',
    zh: '该文档有密码保护',
  },
  'failed to prepare template document query: {cause}': {
    en: 'Could not prepare the query of template documents: {cause}',
    zh: '准备模板文档查询失败：{cause}',
  },
  'failed to query template documents: {cause}': {
    en: 'Could not query the template documents: {cause}',
    zh: '查询模板文档失败：{cause}',
  },
  'failed to map template document row: {cause}': {
    en: 'Could not read a template document row: {cause}',
    zh: '读取模板文档记录失败：{cause}',
  },
  'failed to map sections for {document}: {cause}': {
    en: 'Could not read the sections of {document}: {cause}',
    zh: '读取文档 {document} 的模块失败：{cause}',
  },
};
