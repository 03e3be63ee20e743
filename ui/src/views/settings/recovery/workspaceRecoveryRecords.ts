// What the host answers about workspace recovery: the database in use, the sources the user can
// switch to, and the operation waiting for the next start.
export type WorkspaceDatabaseKind = 'missing' | 'seedOnly' | 'userData' | 'unknown' | 'damaged' | 'unavailable';

export interface WorkspaceRecoveryCandidate {
  id: string;
  label: string;
  path: string;
  kind: WorkspaceDatabaseKind | string;
  selectable: boolean;
}

export interface WorkspaceRecoveryStatus {
  current: WorkspaceDatabaseKind | string;
  candidates: WorkspaceRecoveryCandidate[];
  pending: string | null;
  lastApplied: string | null;
  problem: string | null;
}
