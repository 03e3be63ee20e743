import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import i18next from 'i18next';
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

afterEach(async () => {
  cleanup();
  delete window.__QUORVANE__;
  await i18next.changeLanguage('zh');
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
    expect(alert.textContent).toContain('保存技能失败。');
    fireEvent.click(within(alert).getByRole('button'));
    expect(screen.queryByTestId('skills-error')).toBeNull();

    // Each capability's prompt is in the detail panel, folded.
    const prompt = within(screen.getByTestId('skill-detail')).getByTestId('capability-prompt') as HTMLDetailsElement;
    expect(prompt.open).toBe(false);
    expect(prompt.textContent).toContain('Coach the user.');
  });
});

describe('SkillsPage in English', () => {
  it('names a built-in skill and its capability in English, and keeps an imported skill\'s own texts', async () => {
    await i18next.changeLanguage('en');
    // As the host stores them: the built-in skill with its Chinese texts.
    const builtin = skill('builtin-translate', {
      source: 'builtin',
      name: '简历翻译',
      description: 'Quorvane 内置简历翻译助手。',
      capabilities: [capability('default', ['translate'], { name: '简历翻译', description: '在语言间翻译简历各部分，保持 JSON 结构不变。' })],
    });
    installFakeBridge({ list_skills: () => [builtin, skill('mine', { name: '我的技能' })], get_skill_settings: () => emptySettings });
    render(
      <ConfirmProvider>
        <SkillsPage />
      </ConfirmProvider>,
    );
    expect((await screen.findByTestId('skill-card-mine')).textContent).toContain('我的技能');
    fireEvent.click(screen.getByRole('tab', { name: /Built-in/ }));
    const card = await screen.findByTestId('skill-card-builtin-translate');
    expect(card.textContent).toContain('Resume Translation');
    fireEvent.click(card);
    const detail = await screen.findByTestId('skill-detail');
    await waitFor(() => expect(detail.textContent).toContain('Translates each part of the resume between languages'));
    expect(detail.textContent).not.toMatch(/[\u3400-\u9fff]/);
    expect(detail.textContent).toContain('Capabilities (1)');
    expect(detail.textContent).not.toMatch(/[（）]/);
  });

  it('asks before a delete in English', async () => {
    await i18next.changeLanguage('en');
    installFakeBridge({ list_skills: () => [skill('mine', { name: 'Mine' })], get_skill_settings: () => emptySettings });
    render(
      <ConfirmProvider>
        <SkillsPage />
      </ConfirmProvider>,
    );
    fireEvent.click(await screen.findByTestId('skill-card-mine'));
    fireEvent.click(within(await screen.findByTestId('skill-detail')).getByRole('button', { name: 'Delete' }));
    const question = await screen.findByRole('alertdialog');
    expect(within(question).getByRole('button', { name: 'Cancel' })).toBeTruthy();
    expect(question.textContent).not.toMatch(/[\u3400-\u9fff]/);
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
