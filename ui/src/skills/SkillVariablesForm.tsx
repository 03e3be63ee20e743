// The fields of a skill's variables. Values are kept in the skills store per skill; a field
// shows the variable's default only while the store holds nothing for it, and the default is
// never put into a prompt.
import { listOf, type Skill, type SkillCapability, type SkillVariable } from './skillRecords';
import { useSkillText } from './skillTexts';
import { useSkillsStore } from './skillsStore';

const EMPTY_CHOICE = '__var_default__';

export interface SkillVariablesFormProps {
  skill?: Skill | null;
  capability?: SkillCapability | null;
}

export function SkillVariablesForm({ skill, capability }: SkillVariablesFormProps) {
  const text = useSkillText();
  const values = useSkillsStore((state) => (skill ? state.variableValues[skill.id] : undefined));
  const setVariableValue = useSkillsStore((state) => state.setVariableValue);
  const variables = listOf(skill?.variables);
  if (!skill || !capability || variables.length === 0) return null;

  return (
    <fieldset className="rounded-lg border border-vq-line p-3" data-testid="skill-variables-form">
      <legend className="px-1 text-xs font-medium">{text('skill.variableFormTitle', '变量配置')}</legend>
      <div className="grid gap-2">
        {variables.map((variable) => (
          <VariableField
            key={variable.key}
            variable={variable}
            value={values?.[variable.key] ?? variable.defaultValue ?? ''}
            onChange={(value) => setVariableValue(skill.id, variable.key, value)}
          />
        ))}
      </div>
    </fieldset>
  );
}

function VariableField({ variable, value, onChange }: { variable: SkillVariable; value: string; onChange(value: string): void }) {
  const id = `skill-var-${variable.key}`;
  const fieldClass = 'w-full rounded-md border border-vq-line bg-transparent px-2 py-1 text-sm';
  return (
    <label htmlFor={id} className="grid gap-1 text-xs">
      <span>{variable.label}</span>
      {variable.type === 'textarea' ? (
        <textarea id={id} rows={3} className={`${fieldClass} resize-none`} value={value} onChange={(event) => onChange(event.target.value)} />
      ) : variable.type === 'select' ? (
        <select id={id} className={fieldClass} value={value === '' ? EMPTY_CHOICE : value} onChange={(event) => onChange(event.target.value === EMPTY_CHOICE ? '' : event.target.value)}>
          <option value={EMPTY_CHOICE}>—</option>
          {listOf(variable.options).map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      ) : (
        <input id={id} type="text" className={fieldClass} value={value} onChange={(event) => onChange(event.target.value)} />
      )}
    </label>
  );
}
