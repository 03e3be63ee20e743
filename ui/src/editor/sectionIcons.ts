// The icon of each section type in the sidebar and on the cards.
import { Award, Briefcase, FileText, FolderGit2, GitBranch, GraduationCap, Languages, Puzzle, QrCode, User, Wrench, type LucideIcon } from 'lucide-react';

export const SECTION_ICONS: Record<string, LucideIcon> = {
  personal_info: User,
  summary: FileText,
  work_experience: Briefcase,
  education: GraduationCap,
  skills: Wrench,
  projects: FolderGit2,
  certifications: Award,
  languages: Languages,
  github: GitBranch,
  qr_codes: QrCode,
  custom: Puzzle,
};

export function sectionIcon(type: string): LucideIcon {
  return SECTION_ICONS[type] ?? Puzzle;
}
