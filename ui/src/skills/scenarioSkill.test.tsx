import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { initInterfaceTexts } from '../i18n/texts';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { ScenarioSkillPicker, skillSystemPrompt, useScenarioSkill } from './scenarioSkill';
import { resolveSkillSelection } from './SkillRegistry';
import { useSkillsStore } from './skillsStore';
import { capability, skill } from './testSkills';

describe('the system prompt of a chosen skill', () => {
  const skills = [skill('coach', { capabilities: [capability('review', ['jd-analysis'], { prompt: 'Review in a {{tone}} tone.' }), capability('review:strict', ['jd-analysis'], { prompt: 'Strictly.' })] })];

  it('is the capability prompt with the stored variables filled in', () => {
    expect(skillSystemPrompt(skills, 'jd-analysis', 'coach:review', { coach: { tone: 'blunt' } })).toBe('Review in a blunt tone.');
  });

  it('takes everything after the first colon as the capability id', () => {
    expect(skillSystemPrompt(skills, 'jd-analysis', 'coach:review:strict', {})).toBe('Strictly.');
    expect(resolveSkillSelection(skills, 'coach:review:strict')?.capability.id).toBe('review:strict');
  });

  it.each([null, '', 'coach', ':review', 'coach:gone', 'gone:review'])('is none for the selection %j, so the built-in prompt is sent', (selection) => {
    expect(skillSystemPrompt(skills, 'jd-analysis', selection, {})).toBeNull();
  });
});

function Picker() {
  const chosen = useScenarioSkill('generate-resume');
  return (
    <>
      <ScenarioSkillPicker scenarioId="generate-resume" skill={chosen} />
      <output data-testid="prompt">{chosen.systemPrompt() ?? 'built-in'}</output>
    </>
  );
}

describe('a skill pick in a view', () => {
  let bridge: FakeBridge;
  let stored: Record<string, string>;
  let failSaves: boolean;
  beforeAll(() => {
    initInterfaceTexts();
  });
  beforeEach(() => {
    useSkillsStore.getState().reset();
    stored = {};
    failSaves = false;
    bridge = installFakeBridge({
      list_skills: () => [skill('writer', { capabilities: [capability('cv', ['generate-resume'], { prompt: 'Write it well.' })] })],
      get_skill_settings: () => ({ defaultSelections: stored, variableValues: {}, updatedAtEpochMs: 1 }),
      set_default_skill_selection: (args) => {
        if (failSaves) throw 'disk full';
        const { scenarioId, selection } = args.input as { scenarioId: string; selection: string | null };
        stored = { ...stored, [scenarioId]: selection ?? '' };
        return { defaultSelections: stored, variableValues: {}, updatedAtEpochMs: 2 };
      },
    });
  });
  afterEach(() => {
    cleanup();
    bridge.remove();
  });

  const pick = async () => {
    const selector = await screen.findByTestId('skill-selector-generate-resume');
    await waitFor(() => expect(selector.querySelectorAll('option')).toHaveLength(2));
    fireEvent.change(selector, { target: { value: 'writer:cv' } });
  };

  it('is stored as the scenario default and chosen again when the view opens anew', async () => {
    const first = render(<Picker />);
    await pick();
    await waitFor(() => expect(stored['generate-resume']).toBe('writer:cv'));
    first.unmount();
    useSkillsStore.getState().reset();
    render(<Picker />);
    await waitFor(() => expect((screen.getByTestId('skill-selector-generate-resume') as HTMLSelectElement).value).toBe('writer:cv'));
    expect(screen.getByTestId('prompt').textContent).toBe('Write it well.');
  });

  it('holds for this view when storing it fails, and says so', async () => {
    failSaves = true;
    render(<Picker />);
    await pick();
    const failure = await screen.findByTestId('scenario-skill-failure-generate-resume');
    expect(failure.textContent).toContain('本次仍会使用它');
    await act(async () => {});
    expect((screen.getByTestId('skill-selector-generate-resume') as HTMLSelectElement).value).toBe('writer:cv');
    expect(screen.getByTestId('prompt').textContent).toBe('Write it well.');
  });
});
