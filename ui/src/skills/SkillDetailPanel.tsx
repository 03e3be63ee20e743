// Everything about one skill: its capabilities with their prompts, the scenarios an imported
// skill serves, its references, the context it needs, its variables, and its removal.
import { ChevronDown, ChevronRight, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { useConfirm } from '../components/confirm/ConfirmProvider';
import { Button } from '../components/ui/button';
import { Switch } from '../components/ui/switch';
import { cn } from '../lib/cn';
import { listSkillScenarios } from './scenarios';
import { SkillSourceBadge } from './SkillBadge';
import { listOf, type Skill, type SkillCapability } from './skillRecords';
import { builtinSkillText, scenarioName, shownSkillDescription, shownSkillName, useSkillText, type SkillText } from './skillTexts';
import { useSkillsStore } from './skillsStore';
import { SkillVariablesForm } from './SkillVariablesForm';

const chip = 'rounded bg-zinc-100 px-1.5 py-0.5 text-[10px] text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300';
const heading = 'text-xs font-semibold uppercase tracking-wide text-zinc-500';

export function SkillDetailPanel({ skill }: { skill?: Skill | null }) {
  const text = useSkillText();
  const saveSkill = useSkillsStore((state) => state.saveSkill);
  const removeSkill = useSkillsStore((state) => state.removeSkill);
  const confirm = useConfirm();

  if (!skill) {
    return (
      <div className="rounded-xl border border-dashed border-vq-line p-8 text-center text-sm text-zinc-500" data-testid="skill-detail-empty">
        {text('skill.management.noSelection', '选择左侧 Skill 查看详情')}
      </div>
    );
  }
  const capabilities = listOf(skill.capabilities);
  const imported = skill.source === 'imported';

  const toggleScenario = (scenarioId: string) => {
    const [first, ...rest] = capabilities;
    if (!first) return;
    const scenarios = listOf(first.matchOn?.scenarios);
    const next = scenarios.includes(scenarioId) ? scenarios.filter((id) => id !== scenarioId) : [...scenarios, scenarioId];
    void saveSkill({ ...skill, capabilities: [{ ...first, matchOn: { ...first.matchOn, scenarios: next } }, ...rest] });
  };

  const askRemove = async () => {
    const title = text('skill.management.delete', '删除');
    const confirmed = await confirm(text('skill.management.deleteConfirm', '确定要删除「{name}」吗？此操作不可恢复。', { name: skill.name }), {
      title,
      okLabel: title,
      destructive: true,
    });
    if (confirmed) await removeSkill(skill.id);
  };

  return (
    <div className="grid gap-4 rounded-xl border border-vq-line bg-vq-surface p-4" data-testid="skill-detail">
      <div>
        <div className="flex items-center gap-3">
          <h2 className="flex-1 truncate text-lg font-semibold">{shownSkillName(text, skill)}</h2>
          <Switch
            checked={skill.enabled}
            onCheckedChange={(enabled) => void saveSkill({ ...skill, enabled })}
            aria-label={text('skill.management.enabled', '启用')}
          />
        </div>
        {skill.description && <p className="mt-1 text-sm text-zinc-600 dark:text-zinc-300">{shownSkillDescription(text, skill)}</p>}
        <div className="mt-2 flex flex-wrap items-center gap-2 text-xs text-zinc-500">
          <SkillSourceBadge source={skill.source} text={text} />
          <span>v{skill.version}</span>
          {skill.author && <span>· {skill.author}</span>}
          <span className="font-mono">{skill.id}</span>
        </div>
      </div>

      <section className="grid gap-2">
        <h3 className={heading}>
          {text('skill.management.counted', '{label}（{count}）', { label: text('skill.management.capabilities', '能力'), count: String(capabilities.length) })}
        </h3>
        {capabilities.length === 0 ? <p className="text-sm text-zinc-400">—</p> : capabilities.map((capability) => <CapabilityCard key={capability.id} capability={capability} skill={skill} text={text} />)}
      </section>

      {imported && (
        <section className="grid gap-2" data-testid="skill-scenarios">
          <h3 className={heading}>{text('skill.management.applicableScenarios', '适用场景')}</h3>
          <div className="flex flex-wrap gap-2">
            {listSkillScenarios().map((scenario) => {
              const pressed = listOf(capabilities[0]?.matchOn?.scenarios).includes(scenario.id);
              return (
                <button
                  key={scenario.id}
                  type="button"
                  aria-pressed={pressed}
                  data-scenario={scenario.id}
                  className={cn(
                    'rounded-full border px-3 py-1 text-xs',
                    pressed ? 'border-violet-500 bg-violet-50 text-violet-700 dark:bg-violet-950 dark:text-violet-300' : 'border-vq-line text-zinc-600 dark:text-zinc-300',
                  )}
                  onClick={() => toggleScenario(scenario.id)}
                >
                  {scenarioName(text, scenario.id)}
                </button>
              );
            })}
          </div>
          <p className="text-xs text-zinc-400">{text('skill.management.scenariosHint', '勾选后该 Skill 会出现在对应场景的选择器中')}</p>
        </section>
      )}

      <References key={skill.id} skill={skill} text={text} />

      {listOf(skill.requiredContext).length > 0 && (
        <section className="grid gap-1">
          <h3 className={heading}>{text('skill.management.requiredContext', '所需上下文')}</h3>
          {listOf(skill.requiredContext).map((context, index) => (
            <div key={`${context.type}-${index}`} className="flex items-center gap-2 text-sm">
              <span className={chip}>{context.type}</span>
              <span>{context.description}</span>
              {context.required && <span className="text-amber-500">*</span>}
            </div>
          ))}
        </section>
      )}

      {listOf(skill.variables).length > 0 && (
        <section className="grid gap-2">
          <h3 className={heading}>{text('skill.management.variables', '变量')}</h3>
          <SkillVariablesForm skill={skill} capability={capabilities[0]} />
        </section>
      )}

      {imported && (
        <div>
          <Button variant="destructive" size="sm" onClick={() => void askRemove()}>
            <Trash2 />
            {text('skill.management.delete', '删除')}
          </Button>
        </div>
      )}
    </div>
  );
}

function matchOnSummary(capability: SkillCapability): string {
  const matchOn = capability.matchOn;
  return [matchOn?.scenarios, matchOn?.categories, matchOn?.keywords]
    .map((list) => listOf(list))
    .filter((list) => list.length > 0)
    .map((list) => list.join(', '))
    .join(' · ');
}

// The prompt is what steers the model, so it is there to read, folded until asked for.
export function CapabilityCard({ capability, skill, text, showMatch = true }: { capability: SkillCapability; skill?: Pick<Skill, 'id' | 'source'>; text: SkillText; showMatch?: boolean }) {
  const tools = listOf(capability.requiresTools);
  return (
    <div className="rounded-lg border border-vq-line p-3 text-sm" data-testid={`capability-${capability.id}`}>
      <div className="flex items-center gap-2">
        <span className="font-medium">{builtinSkillText(text, skill, 'capabilityName', capability.name)}</span>
        <span className="font-mono text-xs text-zinc-400">{capability.id}</span>
        {capability.outputFormat && <span className={chip}>{capability.outputFormat}</span>}
      </div>
      {capability.description && <p className="mt-1 text-xs text-zinc-500">{builtinSkillText(text, skill, 'capabilityDescription', capability.description)}</p>}
      {showMatch && matchOnSummary(capability) && <p className="mt-1 text-xs text-zinc-500">matchOn: {matchOnSummary(capability)}</p>}
      {showMatch && tools.length > 0 && <p className="mt-1 text-xs text-zinc-500">tools: {tools.join(', ')}</p>}
      <details className="mt-2" data-testid="capability-prompt">
        <summary className="cursor-pointer text-xs text-violet-700 dark:text-violet-300">{text('skill.management.prompt', '提示词')}</summary>
        <pre className="mt-1 max-h-64 overflow-auto whitespace-pre-wrap break-words rounded bg-zinc-50 p-2 font-mono text-xs dark:bg-zinc-900">{capability.prompt}</pre>
      </details>
    </div>
  );
}

function References({ skill, text }: { skill: Skill; text: SkillText }) {
  const references = listOf(skill.references);
  const [expanded, setExpanded] = useState(false);
  const [openKey, setOpenKey] = useState<string | null>(null);
  const title = text('skill.management.references', '引用文件');
  if (references.length === 0) {
    return (
      <section className="flex items-center gap-2">
        <h3 className={heading}>{title}</h3>
        <span className={chip}>0</span>
      </section>
    );
  }
  return (
    <section className="grid gap-2">
      <button type="button" className={cn(heading, 'flex items-center gap-1 text-left')} aria-expanded={expanded} onClick={() => setExpanded(!expanded)}>
        {expanded ? <ChevronDown className="size-3" /> : <ChevronRight className="size-3" />}
        {text('skill.management.counted', '{label}（{count}）', { label: title, count: String(references.length) })}
      </button>
      {expanded &&
        references.map((reference, index) => {
          const open = openKey === reference.key;
          return (
            <div key={`${reference.key}-${index}`} className="rounded-lg border border-vq-line">
              <button type="button" className="flex w-full flex-wrap items-center gap-2 p-2 text-left text-sm" aria-expanded={open} onClick={() => setOpenKey(open ? null : reference.key)}>
                <span className="font-medium">{reference.label}</span>
                <span className="font-mono text-xs text-zinc-400">{reference.filename}</span>
                {reference.whenScenario && <span className={chip}>{reference.whenScenario}</span>}
                {reference.whenVariable && <span className={chip}>{reference.whenVariable}</span>}
              </button>
              {open && (
                <div className="border-t border-vq-line p-2">
                  <p className="text-xs text-zinc-500">{text('skill.management.refContent', '引用内容')}</p>
                  <pre className="mt-1 max-h-64 overflow-auto whitespace-pre-wrap break-words font-mono text-xs">{reference.content}</pre>
                </div>
              )}
            </div>
          );
        })}
    </section>
  );
}
