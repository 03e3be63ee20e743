// Draws its children, and so loads the code of lazy components among them, only from the first
// time they are wanted; after that they stay mounted, so a closed dialog keeps its state as an
// always-mounted one would.
import { Suspense, useState, type ReactNode } from 'react';

export function OnFirstUse({ wanted, children }: { wanted: boolean; children: ReactNode }) {
  const [used, setUsed] = useState(wanted);
  if (wanted && !used) setUsed(true);
  if (!used && !wanted) return null;
  return <Suspense fallback={null}>{children}</Suspense>;
}
