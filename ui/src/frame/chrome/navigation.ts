// Which text names the current page, and when a navigation target counts as active.
import type { TFunction } from 'i18next';

export function headerTitle(pathname: string, t: TFunction): string {
  if (pathname.startsWith('/jobs')) return t('jobs.navLabel');
  if (pathname.startsWith('/batch-generate')) return t('navBatchGenerate');
  if (pathname.startsWith('/profile')) return t('navProfile');
  if (pathname.startsWith('/templates')) return t('templatesTitle');
  if (pathname.startsWith('/skills')) return t('navSkills');
  if (pathname.startsWith('/privacy')) return t('privacy.navLabel');
  if (pathname.startsWith('/settings')) return t('navSettings');
  return t('libraryLabel');
}

export function isActivePath(pathname: string, target: string, exact: boolean): boolean {
  if (exact) return pathname === target;
  return pathname === target || pathname.startsWith(`${target}/`);
}
