import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { SkillSelector } from './SkillSelector';
import { SkillVariablesForm } from './SkillVariablesForm';
import { useSkillsStore } from './skillsStore';
import { capability, skill } from './testSkills';

beforeAll(() => {
  initInterfaceTexts();
});

beforeEach(() => {
  useSkillsStore.getState().reset();
});

afterEach(cleanup);

function entries(select: HTMLSelectElement) {
  return Array.from(select.options).map((option) => `${option.value}=${option.text}`);
}

describe('SkillSelector', () => {
  it('offers the default entry and the enabled capabilities of the scenario, and reports picks', () => {
    useSkillsStore.setState({
      skills: [
        skill('a', { capabilities: [capability('x', ['translate'], { name: 'Formal' })] }),
        skill('off', { enabled: false, capabilities: [capability('default', ['translate'])] }),
      ],
    });
    const onChange = vi.fn();
    const { rerender } = render(<SkillSelector scenarioId="translate" value={null} onChange={onChange} />);
    const select = screen.getByRole('combobox', { name: 'Skill' }) as HTMLSelectElement;
    expect(entries(select)).toEqual(['__default__=默认助手', 'a:x=Formal']);
    expect(select.value).toBe('__default__');
    fireEvent.change(select, { target: { value: 'a:x' } });
    fireEvent.change(select, { target: { value: '__default__' } });
    expect(onChange.mock.calls).toEqual([['a:x'], [null]]);

    rerender(<SkillSelector scenarioId="translate" value="off:default" onChange={onChange} />);
    expect(select.value).toBe('off:default');
    expect(select.selectedOptions[0].text).toBe('');

    rerender(<SkillSelector scenarioId="generate-resume" value={null} onChange={onChange} required />);
    expect(entries(select)).toEqual(['=默认助手']);
    expect(select.value).toBe('');
  });
});

describe('SkillVariablesForm', () => {
  const withVariables = skill('v', {
    variables: [
      { key: 'tone', label: 'Tone', defaultValue: 'warm' },
      { key: 'notes', label: 'Notes', type: 'textarea' },
      { key: 'level', label: 'Level', type: 'select', options: [{ value: 'senior', label: 'Senior' }] },
      { key: 'empty', label: 'Empty', type: 'select' },
    ],
  });

  it('shows stored values or the defaults, keeps what is typed per skill, and stores "—" as the empty text', () => {
    render(<SkillVariablesForm skill={withVariables} capability={withVariables.capabilities![0]} />);
    expect(screen.getByText('变量配置')).toBeTruthy();
    const tone = screen.getByLabelText('Tone') as HTMLInputElement;
    expect(tone.value).toBe('warm');
    expect((screen.getByLabelText('Notes') as HTMLTextAreaElement).rows).toBe(3);
    const level = screen.getByLabelText('Level') as HTMLSelectElement;
    expect(entries(level)).toEqual(['__var_default__=—', 'senior=Senior']);
    expect(entries(screen.getByLabelText('Empty') as HTMLSelectElement)).toEqual(['__var_default__=—']);

    fireEvent.change(tone, { target: { value: 'dry' } });
    fireEvent.change(level, { target: { value: 'senior' } });
    fireEvent.change(level, { target: { value: '__var_default__' } });
    expect(useSkillsStore.getState().variableValues).toEqual({ v: { tone: 'dry', level: '' } });
    expect(tone.value).toBe('dry');
    expect(level.value).toBe('__var_default__');
  });

  it('renders nothing without a skill, a capability or variables', () => {
    const { container } = render(
      <>
        <SkillVariablesForm skill={withVariables} capability={null} />
        <SkillVariablesForm skill={skill('plain')} capability={capability('default', [])} />
      </>,
    );
    expect(container.innerHTML).toBe('');
  });
});
