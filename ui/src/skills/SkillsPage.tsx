// The skills page: the imported and built-in skills in two tabs, the chosen one's details, and
// the package import. Every change goes through the skills store, whose failures show here.
import { AlertCircle, Loader2, Package, Plus, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Button } from '../components/ui/button';
import { cn } from '../lib/cn';
import { SkillDetailPanel } from './SkillDetailPanel';
import { SkillImportDialog } from './SkillImportDialog';
import { SkillListCard } from './SkillListCard';
import { useSkillText } from './skillTexts';
import { useSkillsStore } from './skillsStore';

type Tab = 'imported' | 'builtin';

export function SkillsPage() {
  const text = useSkillText();
  const { skills, isLoading, error, loadSkills, loadSettings, saveSkill, clearError } = useSkillsStore();
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [importOpen, setImportOpen] = useState(false);
  const [tab, setTab] = useState<Tab>('imported');

  useEffect(() => {
    void loadSkills();
    void loadSettings();
  }, [loadSkills, loadSettings]);

  const importButton = (
    <Button size="sm" onClick={() => setImportOpen(true)}>
      <Plus />
      {text('skill.management.importButton', '导入 Skill')}
    </Button>
  );
  const tabSkills = skills.filter((skill) => skill.source === tab);
  const shown = tabSkills.find((skill) => skill.id === selectedId) ?? tabSkills[0] ?? null;
  const tabs: { id: Tab; label: string }[] = [
    { id: 'imported', label: text('skill.management.tabImported', '导入') },
    { id: 'builtin', label: text('skill.management.tabBuiltin', '内置') },
  ];

  let body;
  if (isLoading) {
    body = (
      <div className="flex justify-center rounded-xl border border-vq-line bg-vq-surface p-10" data-testid="skills-loading">
        <Loader2 className="size-5 animate-spin text-zinc-400" />
      </div>
    );
  } else if (skills.length === 0) {
    body = (
      <div className="grid justify-items-center gap-2 rounded-xl border border-dashed border-vq-line bg-vq-surface p-10 text-center" data-testid="skills-empty">
        <Package className="size-8 text-zinc-400" />
        <p className="font-medium">{text('skill.management.empty.title', '暂无 Skill')}</p>
        <p className="text-sm text-zinc-500">{text('skill.management.empty.hint', '导入 .skill 包以扩展 AI 能力')}</p>
        {importButton}
      </div>
    );
  } else {
    body = (
      <div className="grid gap-4 lg:grid-cols-[1fr_1.2fr]">
        <div className="grid content-start gap-3">
          <div role="tablist" className="flex gap-1 rounded-lg bg-zinc-100 p-1 dark:bg-zinc-800">
            {tabs.map((entry) => (
              <button
                key={entry.id}
                type="button"
                role="tab"
                aria-selected={tab === entry.id}
                data-tab={entry.id}
                className={cn('flex-1 rounded-md px-3 py-1.5 text-sm', tab === entry.id ? 'bg-white shadow-sm dark:bg-zinc-900' : 'text-zinc-500')}
                onClick={() => {
                  setTab(entry.id);
                  setSelectedId(null);
                }}
              >
                {entry.label} {skills.filter((skill) => skill.source === entry.id).length}
              </button>
            ))}
          </div>
          {tabSkills.length === 0 ? (
            <p className="rounded-lg border border-dashed border-vq-line p-6 text-center text-sm text-zinc-500" data-testid="skills-tab-empty">
              {tab === 'imported' ? text('skill.management.emptyImported', '暂无导入 Skill') : text('skill.management.emptyBuiltin', '暂无内置 Skill')}
            </p>
          ) : (
            tabSkills.map((skill) => (
              <SkillListCard
                key={skill.id}
                skill={skill}
                selected={shown?.id === skill.id}
                onSelect={() => setSelectedId(skill.id)}
                onToggleEnabled={(enabled) => void saveSkill({ ...skill, enabled })}
              />
            ))
          )}
        </div>
        <SkillDetailPanel skill={shown} />
      </div>
    );
  }

  return (
    <section className="mx-auto grid max-w-6xl gap-4 p-6" data-testid="skills-page">
      <div className="flex items-center justify-between gap-3">
        <p className="text-sm text-zinc-500">{text('skill.management.subtitle', '管理已安装的能力包')}</p>
        {importButton}
      </div>
      {error && (
        <div role="alert" className="flex items-start gap-2 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950 dark:text-red-300" data-testid="skills-error">
          <AlertCircle className="mt-0.5 size-4 shrink-0" />
          <p className="flex-1 break-words">{error}</p>
          <button type="button" aria-label={text('skill.management.dismissError', '关闭提示')} className="rounded p-0.5 hover:bg-red-100 dark:hover:bg-red-900" onClick={clearError}>
            <X className="size-4" />
          </button>
        </div>
      )}
      {body}
      <SkillImportDialog open={importOpen} onClose={() => setImportOpen(false)} onImported={() => void loadSkills()} />
    </section>
  );
}
