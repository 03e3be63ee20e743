import type { HostWordings } from '../hostWordings';

// The messages of support/file_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '保存本地恢复文件失败：{cause}': {
    en: 'Could not save the local recovery file: {cause}',
    zh: '保存本地恢复文件失败：{cause}',
  },
  '这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 编码后重试。': {
    en: 'The text encoding of this file is not recognised and reads as garbage, so nothing was imported. Save the file as UTF-8 and try again.',
    zh: '这个文件的文字编码无法识别，读出的是乱码，未导入任何内容。请将文件另存为 UTF-8 编码后重试。',
  },
  'failed to create storage directory {path}: {cause}': {
    en: 'Could not create the storage folder {path}: {cause}',
    zh: '创建存储文件夹 {path} 失败：{cause}',
  },
  'failed to create directory {path}: {cause}': {
    en: 'Could not create the folder {path}: {cause}',
    zh: '创建文件夹 {path} 失败：{cause}',
  },
  'path has no parent: {path}': {
    en: 'The path has no parent folder: {path}',
    zh: '路径没有上级文件夹：{path}',
  },
  'the symbolic link points to a missing file': {
    en: 'The shortcut (symbolic link) points to a file that does not exist',
    zh: '这个快捷方式（符号链接）指向的文件不存在',
  },
  'not a regular file': {
    en: 'Not a regular file',
    zh: '这不是一个普通文件',
  },
  'the file is larger than {size} MiB': {
    en: 'The file is larger than {size} MiB',
    zh: '文件超过 {size} MiB，无法读取',
  },
  'stream did not contain valid UTF-8': {
    en: 'The file is not valid UTF-8 text',
    zh: '文件内容不是有效的 UTF-8 文字',
  },
  'failed to open {path}: {cause}': {
    en: 'Could not open {path}: {cause}',
    zh: '打开 {path} 失败：{cause}',
  },
  'failed to read {path}: {cause}': {
    en: 'Could not read {path}: {cause}',
    zh: '读取 {path} 失败：{cause}',
  },
  'failed to parse {path}: {cause}': {
    en: 'The contents of {path} cannot be read: {cause}',
    zh: '{path} 的内容无法解析：{cause}',
  },
  'failed to serialize {path}: {cause}': {
    en: 'Could not prepare the contents of {path}: {cause}',
    zh: '无法生成 {path} 的内容：{cause}',
  },
  'failed to write {path}: {cause}': {
    en: 'Could not write {path}: {cause}',
    zh: '写入 {path} 失败：{cause}',
  },
  'failed to flush {path}: {cause}': {
    en: 'Could not write {path} through to the disk: {cause}',
    zh: '把 {path} 写入磁盘失败：{cause}',
  },
  'failed to remove {path}: {cause}': {
    en: 'Could not remove {path}: {cause}',
    zh: '删除 {path} 失败：{cause}',
  },
  'failed to copy {from} to {to}: {cause}': {
    en: 'Could not copy {from} to {to}: {cause}',
    zh: '把 {from} 复制到 {to} 失败：{cause}',
  },
};
