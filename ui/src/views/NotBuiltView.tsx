// Stands in for a view whose issue has not been built: it says so plainly.
export function NotBuiltView({ name, children }: { name: string; children?: React.ReactNode }) {
  return (
    <section data-testid="view-not-built" className="mx-auto mt-6 max-w-2xl rounded-2xl border border-dashed border-vq-line bg-vq-surface p-8 text-center">
      <h1 className="text-lg font-semibold text-zinc-900 dark:text-zinc-100">{name}</h1>
      <p className="mt-2 text-sm text-zinc-500 dark:text-zinc-400">The {name} view is not built yet.</p>
      {children}
    </section>
  );
}
