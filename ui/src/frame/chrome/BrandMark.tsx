export function BrandMark({ compact = false }: { compact?: boolean }) {
  return (
    <span className="flex items-center gap-2">
      <img src="/icon.png" alt="Quorvane" width={32} height={32} className="size-8 rounded-lg" />
      {!compact && (
        <span className="text-lg font-bold text-zinc-900 dark:text-zinc-100">
          Quor<span className="text-blue-600">vane</span>
        </span>
      )}
    </span>
  );
}
