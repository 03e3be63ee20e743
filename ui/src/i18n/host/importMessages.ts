import type { HostWordings } from '../hostWordings';

// The messages of importer/import_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '序列化本地凭据失败：{cause}': {
    en: 'Could not write the local credentials: {cause}',
    zh: '序列化本地凭据失败：{cause}',
  },
};
