// Where the arrow keys move the focus inside a menu (one column that wraps round) and a grid of
// choices (rows of `columns`, stopping at its edges), as the usual menu and grid patterns have
// it. Null for a key that does not move.

export function menuTarget(key: string, current: number, count: number): number | null {
  if (count === 0) return null;
  switch (key) {
    case 'ArrowDown':
      return current < 0 ? 0 : (current + 1) % count;
    case 'ArrowUp':
      return current < 0 ? count - 1 : (current - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

export function gridTarget(key: string, current: number, count: number, columns: number): number | null {
  if (count === 0) return null;
  const at = Math.max(0, current);
  const rowStart = at - (at % columns);
  const moved: Record<string, number> = {
    ArrowRight: at + 1,
    ArrowLeft: at - 1,
    ArrowDown: at + columns,
    ArrowUp: at - columns,
    Home: rowStart,
    End: Math.min(rowStart + columns - 1, count - 1),
  };
  const target = moved[key];
  if (target === undefined) return null;
  return target >= 0 && target < count ? target : at;
}
