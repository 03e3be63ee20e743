// What a view shows when it fails while drawing or loading: the frame and its rail stay, the
// failure is named, and the user can try again or go back to the dashboard.
import { Link, useRouter, type ErrorComponentProps } from '@tanstack/react-router';
import { TriangleAlert } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { errorText } from '../lib/errorText';

export function RouteErrorView({ error, reset }: ErrorComponentProps) {
  const { t } = useTranslation();
  const router = useRouter();
  // A failed loader runs again only when the route is invalidated.
  const retry = () => {
    reset();
    void router.invalidate();
  };
  return (
    <section role="alert" data-testid="route-error" className="mx-auto mt-6 max-w-2xl rounded-2xl border border-red-200 bg-vq-surface p-8 dark:border-red-900">
      <h1 className="flex items-center gap-2 text-lg font-semibold text-red-700 dark:text-red-300">
        <TriangleAlert className="size-5 shrink-0" />
        {t('routeErrorTitle')}
      </h1>
      <p className="mt-2 break-words text-sm text-zinc-600 dark:text-zinc-300" data-testid="route-error-detail">
        {t('routeErrorDetail', { error: errorText(error) })}
      </p>
      <div className="mt-4 flex gap-2">
        <button type="button" onClick={retry} className="rounded-md bg-vq-primary px-3 py-1.5 text-sm text-white">
          {t('routeErrorRetry')}
        </button>
        <Link to="/dashboard" className="rounded-md border border-vq-line px-3 py-1.5 text-sm">
          {t('routeErrorHome')}
        </Link>
      </div>
    </section>
  );
}
