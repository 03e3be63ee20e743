import { Link } from '@tanstack/react-router';
import { Info, Settings } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../components/ui/button';
import { cn } from '../../lib/cn';
import { UpdateBadge } from '../../update/UpdateBadge';
import { BrandMark } from './BrandMark';
import { headerTitle } from './navigation';

function CompactNav({ pathname }: { pathname: string }) {
  const { t } = useTranslation();
  const links = [
    { to: '/dashboard', label: t('libraryLabel') },
    { to: '/jobs', label: t('jobs.navLabel') },
    { to: '/batch-generate', label: t('navBatchGenerate') },
    { to: '/templates', label: t('templatesTitle') },
  ];
  return (
    <nav data-testid="compact-nav" className="hidden items-center gap-1 md:flex lg:hidden">
      {links.map(({ to, label }) => (
        <Link
          key={to}
          to={to}
          className={cn(
            'rounded-full px-3 py-1.5 text-sm text-zinc-600 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-white/5',
            pathname === to && 'bg-vq-accent font-semibold text-vq-accent-ink hover:bg-vq-accent dark:text-vq-accent-ink dark:hover:bg-vq-accent',
          )}
        >
          {label}
        </Link>
      ))}
    </nav>
  );
}

// Only switches the texts: the stored language comes back at the next start.
function LanguagePill() {
  const { i18n } = useTranslation();
  const pill = (language: 'zh' | 'en', label: string) => (
    <button
      type="button"
      onClick={() => void i18n.changeLanguage(language)}
      className={cn(
        'rounded-full px-2.5 py-1 text-xs font-medium text-zinc-500 dark:text-zinc-400',
        i18n.language === language && 'bg-vq-accent text-vq-accent-ink dark:text-vq-accent-ink',
      )}
    >
      {label}
    </button>
  );
  return (
    <div data-testid="language-pill" className="hidden items-center rounded-full border border-vq-line bg-vq-surface p-0.5 sm:flex lg:hidden">
      {pill('zh', '中文')}
      {pill('en', 'EN')}
    </div>
  );
}

export function Header({ pathname, onOpenAbout }: { pathname: string; onOpenAbout(): void }) {
  const { t } = useTranslation();
  return (
    <header className="flex h-14 shrink-0 items-center gap-4 px-4 sm:px-6 lg:px-8 xl:px-10">
      <Link to="/dashboard" aria-label="Quorvane" className="lg:hidden">
        <BrandMark />
      </Link>
      <CompactNav pathname={pathname} />
      <div className="hidden flex-col lg:flex">
        <span className="text-[11px] font-medium uppercase tracking-wider text-zinc-400">Quorvane</span>
        <h1 data-testid="header-title" className="text-base font-semibold text-zinc-900 dark:text-zinc-100">
          {headerTitle(pathname, t)}
        </h1>
      </div>
      <div className="ml-auto flex items-center gap-2">
        <UpdateBadge />
        <LanguagePill />
        <Button variant="ghost" size="icon-sm" className="lg:hidden" aria-label={t('navAbout')} title={t('navAbout')} onClick={onOpenAbout} type="button">
          <Info />
        </Button>
        <Button variant="ghost" size="icon-sm" className="lg:hidden" asChild>
          <Link to="/settings" aria-label={t('navSettings')} title={t('navSettings')}>
            <Settings />
          </Link>
        </Button>
      </div>
    </header>
  );
}
