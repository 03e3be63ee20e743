// The recovery panel's texts: Chinese unless the interface language is English.
import type { WorkspaceRecoveryCandidate } from './workspaceRecoveryRecords';

export interface RecoveryPanelTexts {
  heading: string;
  note: string;
  select: string;
  switchTo: string;
  confirm: string;
  cancel: string;
}

const chinese: RecoveryPanelTexts = {
  heading: '工作区恢复',
  note: '重启后切换工作区，切换前会保留当前数据库。此操作只影响本地数据库。',
  select: '选择',
  switchTo: '将切换到',
  confirm: '确认并重启',
  cancel: '取消',
};

const english: RecoveryPanelTexts = {
  heading: 'Workspace recovery',
  note: 'The workspace switches on restart. The current database is kept before switching. This affects the local database only.',
  select: 'Select',
  switchTo: 'Switch to',
  confirm: 'Confirm and restart',
  cancel: 'Cancel',
};

const kindLabels: Record<string, [string, string]> = {
  seedOnly: ['仅有初始内容', 'Initial data only'],
  userData: ['含用户数据', 'Contains user data'],
  unknown: ['格式未识别，已保留', 'Unrecognized format, retained'],
  damaged: ['完整性检查失败，已保留', 'Integrity check failed, retained'],
  unavailable: ['暂时无法读取', 'Temporarily unreadable'],
};

const englishTitles: Record<string, string> = {
  legacy: 'Previous workspace',
  'before-migrate': 'Backup before the 1.8.10 migration',
  current: 'Current workspace',
};

export function isEnglish(language: string): boolean {
  return language.startsWith('en');
}

export function recoveryPanelTexts(language: string): RecoveryPanelTexts {
  return isEnglish(language) ? english : chinese;
}

export function candidateTitle(candidate: WorkspaceRecoveryCandidate, language: string): string {
  if (!isEnglish(language)) return candidate.label;
  return englishTitles[candidate.id] ?? `Workspace saved before switching (${candidate.id.slice(0, 8)})`;
}

export function kindLabel(kind: string, language: string): string {
  const labels = kindLabels[kind];
  if (!labels) return kind;
  return isEnglish(language) ? labels[1] : labels[0];
}
