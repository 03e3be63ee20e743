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
};
