import { Link } from '@tanstack/react-router';
import { Briefcase, CircleQuestionMark, House, Languages, Layers, Moon, Settings, ShieldCheck, Sun, UserRound, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { cn } from '../../lib/cn';
import { resolveTheme } from '../appearance';
import { BrandMark } from './BrandMark';
import { isActivePath } from './navigation';

const inactiveItem =
  'flex w-full flex-col items-center gap-1 rounded-xl px-1 py-2 text-zinc-500 transition-colors hover:bg-zinc-100 hover:text-zinc-900 dark:text-zinc-400 dark:hover:bg-white/5 dark:hover:text-zinc-100';
const activeItem = 'flex w-full flex-col items-center gap-1 rounded-2xl bg-vq-accent px-1 py-2 text-vq-accent-ink';
const railButton =
  'inline-flex h-10 w-10 items-center justify-center rounded-xl text-zinc-500 hover:bg-zinc-100 hover:text-zinc-900 dark:text-zinc-400 dark:hover:bg-white/5 dark:hover:text-zinc-100';

interface SideRailProps {
  pathname: string;
  theme: string;
  onToggleTheme(): void;
  onToggleLanguage(): void;
  onOpenAbout(): void;
}

export function SideRail({ pathname, theme, onToggleTheme, onToggleLanguage, onOpenAbout }: SideRailProps) {
  const { t, i18n } = useTranslation();
  const items: { to: string; label: string; icon: LucideIcon; exact: boolean }[] = [
    { to: '/dashboard', label: t('navHome'), icon: House, exact: true },
    { to: '/jobs', label: t('jobs.navLabel'), icon: Briefcase, exact: false },
    { to: '/batch-generate', label: t('navBatchGenerate'), icon: Layers, exact: false },
    { to: '/profile', label: t('navProfile'), icon: UserRound, exact: false },
    { to: '/settings', label: t('navSettings'), icon: Settings, exact: false },
  ];
  const dark = resolveTheme(theme) === 'dark';
  const themeLabel = t('workspaceToggleTheme', {
    current: t(dark ? 'themeDark' : 'themeLight'),
    next: t(dark ? 'themeLight' : 'themeDark'),
  });
  const languageLabel = t('workspaceToggleLanguage', { next: i18n.language === 'zh' ? 'English' : '中文' });
  const privacyActive = isActivePath(pathname, '/privacy', false);

  return (
    <aside
      data-testid="side-rail"
      className="relative z-10 my-3 ml-3 hidden w-[84px] shrink-0 rounded-2xl border border-vq-line bg-vq-surface lg:flex lg:flex-col"
    >
      <div className="flex justify-center pt-4 pb-3">
        <Link to="/dashboard" aria-label="Quorvane" title="Quorvane">
          <BrandMark compact />
        </Link>
      </div>
      <nav className="flex flex-1 flex-col gap-1 px-2">
        {items.map(({ to, label, icon: Icon, exact }) => {
          const active = isActivePath(pathname, to, exact);
          return (
            <Link key={to} to={to} className={active ? activeItem : inactiveItem} aria-current={active ? 'page' : undefined}>
              <Icon className="size-5" />
              <span className="text-[11px] leading-tight">{label}</span>
            </Link>
          );
        })}
      </nav>
      <div className="flex flex-col items-center gap-1 pb-4">
        <button type="button" className={railButton} aria-label={themeLabel} title={themeLabel} onClick={onToggleTheme} data-testid="theme-toggle">
          {dark ? <Moon className="size-5" /> : <Sun className="size-5" />}
        </button>
        <button type="button" className={railButton} aria-label={languageLabel} title={languageLabel} onClick={onToggleLanguage} data-testid="language-toggle">
          <Languages className="size-5" />
        </button>
        <Link
          to="/privacy"
          className={cn(railButton, privacyActive && 'bg-vq-accent text-vq-accent-ink hover:bg-vq-accent hover:text-vq-accent-ink dark:text-vq-accent-ink')}
          aria-label={t('privacy.navLabel')}
          title={t('privacy.navLabel')}
        >
          <ShieldCheck className="size-5" />
        </Link>
        <button type="button" className={railButton} aria-label={t('navAbout')} title={t('navAbout')} onClick={onOpenAbout} data-testid="about-button">
          <CircleQuestionMark className="size-5" />
        </button>
      </div>
    </aside>
  );
}
