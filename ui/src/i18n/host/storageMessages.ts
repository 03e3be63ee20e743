import type { HostWordings } from '../hostWordings';

// The messages of storage/storage_messages.h, in each language of the interface.
export const wordings: HostWordings = {
  '数据库繁忙，未能完成一致快照': {
    en: 'The database is busy; a consistent snapshot could not be made',
    zh: '数据库繁忙，未能完成一致快照',
  },
  '数据库快照完整性校验失败': {
    en: 'The database snapshot failed its integrity check',
    zh: '数据库快照完整性校验失败',
  },
  '同步数据库快照失败：{cause}': {
    en: 'Could not flush the database snapshot: {cause}',
    zh: '同步数据库快照失败：{cause}',
  },
  '打开源数据库失败：{cause}': {
    en: 'Could not open the source database: {cause}',
    zh: '打开源数据库失败：{cause}',
  },
  '创建暂存数据库失败：{cause}': {
    en: 'Could not create the staged database: {cause}',
    zh: '创建暂存数据库失败：{cause}',
  },
  '读取数据库快照失败：{cause}': {
    en: 'Could not read the database snapshot: {cause}',
    zh: '读取数据库快照失败：{cause}',
  },
};
