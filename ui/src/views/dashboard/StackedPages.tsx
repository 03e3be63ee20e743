// A decorative drawing of three stacked pages for the corner of the latest-resume panel.
export function StackedPages({ className }: { className?: string }) {
  return (
    <svg viewBox="0 0 120 100" aria-hidden="true" focusable="false" className={className} data-testid="stacked-pages">
      <rect x="34" y="6" width="62" height="80" rx="6" className="fill-vq-primary-soft stroke-vq-line" transform="rotate(10 65 46)" />
      <rect x="28" y="10" width="62" height="80" rx="6" className="fill-vq-surface stroke-vq-line" transform="rotate(-6 59 50)" />
      <rect x="22" y="14" width="62" height="80" rx="6" className="fill-vq-surface stroke-vq-line" />
      <path d="M32 30h32M32 40h42M32 50h38M32 60h26" className="stroke-zinc-300 dark:stroke-zinc-600" strokeWidth="3" strokeLinecap="round" />
    </svg>
  );
}
