import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { ConfirmProvider } from '../components/confirm/ConfirmProvider';
import { initInterfaceTexts } from '../i18n/texts';
import { installFakeBridge } from '../testing/fakeBridge';
import type { SkillPackagePreview } from './skillRecords';
import { SkillImportDialog } from './SkillImportDialog';
import { SkillsPage } from './SkillsPage';
import { useSkillsStore } from './skillsStore';
import { capability, skill } from './testSkills';

beforeAll(() => {
  initInterfaceTexts();
});

beforeEach(() => {
  useSkillsStore.getState().reset();
});

afterEach(() => {
  cleanup();
  delete window.__QUORVANE__;
});

const emptySettings = { defaultSelections: {}, variableValues: {}, updatedAtEpochMs: 0 };

describe('SkillsPage', () => {
  it('shows the failure of a save, so a switch that did not stick is not silent', async () => {
    installFakeBridge({
      list_skills: () => [skill('mine', { capabilities: [capability('default', [], { prompt: 'Coach the user.' })] })],
      get_skill_settings: () => emptySettings,
      save_skill: () => {
        throw 'failed to save skill mine: database is locked';
      },
    });
    render(
      <ConfirmProvider>
        <SkillsPage />
      </ConfirmProvider>,
    );
    const card = await screen.findByTestId('skill-card-mine');
    await act(async () => fireEvent.click(within(card).getByRole('switch', { name: '启用' })));
    const alert = await screen.findByTestId('skills-error');
    expect(alert.textContent).toContain('Failed to save skill.');
    fireEvent.click(within(alert).getByRole('button'));
    expect(screen.queryByTestId('skills-error')).toBeNull();

    // Each capability's prompt is in the detail panel, folded.
    const prompt = within(screen.getByTestId('skill-detail')).getByTestId('capability-prompt') as HTMLDetailsElement;
    expect(prompt.open).toBe(false);
    expect(prompt.textContent).toContain('Coach the user.');
  });
});

describe('SkillImportDialog', () => {
  it('shows the prompt and the references of the package before anything is confirmed', async () => {
    const preview: SkillPackagePreview = {
      skill: skill('kit', {
        capabilities: [capability('default', [], { prompt: 'Ask about the role first.' })],
        references: [{ key: 'tips', label: 'Tips', filename: 'references/Tips.md', content: 'Smile.' }],
      }),
      referencesCount: 1,
      conflict: { hasConflict: false, existingVersion: null },
    };
    const bridge = installFakeBridge({
      'plugin:dialog|open': () => '/packages/kit.skill',
      import_skill_package: () => preview,
    });
    render(<SkillImportDialog open onClose={() => {}} onImported={() => {}} />);
    await waitFor(() => expect(screen.getByTestId('skill-import-body').dataset.phase).toBe('preview'));
    expect(screen.getByTestId('capability-prompt').textContent).toContain('Ask about the role first.');
    const references = screen.getByTestId('skill-import-references');
    expect(references.textContent).toContain('references/Tips.md');
    expect(references.textContent).toContain('Smile.');
    expect(bridge.calls.map((call) => call.command)).toEqual(['plugin:dialog|open', 'import_skill_package']);
    expect(bridge.calls[0].args).toEqual({ options: { multiple: false, filters: [{ name: 'Skill Package', extensions: ['skill', 'zip'] }] } });
  });
});
