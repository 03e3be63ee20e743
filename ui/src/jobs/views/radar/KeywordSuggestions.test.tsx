import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../../../i18n/texts';
import { emptyDigest } from '../../resumeEvidence';
import { majorRoleTable, openRoles, skillRoleTable, suggestKeywords } from '../../keywordSuggestions';
import { roleLabel } from './roleLabels';
import { KeywordSuggestions } from './KeywordSuggestions';

beforeAll(() => {
  initInterfaceTexts();
});
afterEach(async () => {
  cleanup();
  await i18next.changeLanguage('zh');
});

const hint = '完善个人信息库里的专业和求职意向，可以获得更贴合你的推荐。';

describe('KeywordSuggestions', () => {
  it('shows the groups with their labels and the empty-profile hint, and picks a chip without searching', () => {
    const onPick = vi.fn();
    render(<KeywordSuggestions groups={suggestKeywords(emptyDigest(), [], '')} onPick={onPick} disabled={false} />);
    expect(screen.getByTestId('radar-suggestions-open').textContent).toBe('不限专业管培生储备干部运营专员');
    expect(screen.queryByTestId('radar-suggestions-best')).toBeNull();
    expect(screen.getByText(hint)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '储备干部' }));
    expect(onPick).toHaveBeenCalledWith('储备干部');
  });

  it('shows nothing, not even the hint, when every group is empty', () => {
    const groups = suggestKeywords(emptyDigest(), [], '管培生储备干部运营专员项目助理行政专员');
    const { container } = render(<KeywordSuggestions groups={groups} onPick={() => {}} disabled={false} />);
    expect(container.innerHTML).toBe('');
  });

  it('disables the chips while asked to', () => {
    render(<KeywordSuggestions groups={{ best: ['数据分析'], related: [], open: [], profileEmpty: false }} onPick={() => {}} disabled />);
    expect((screen.getByRole('button', { name: '数据分析' }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByText(hint)).toBeNull();
  });

  it('names the built-in roles in English in the English interface, and still picks the search keyword', async () => {
    await i18next.changeLanguage('en');
    const onPick = vi.fn();
    render(<KeywordSuggestions groups={{ best: ['数据分析师（我的方向）'], related: ['数据运营'], open: ['管培生'], profileEmpty: false }} onPick={onPick} disabled={false} />);
    expect(screen.getByTestId('radar-suggestions-related').textContent).toContain('Data Operations');
    // The user's own direction is their content, shown as they wrote it.
    expect(screen.getByTestId('radar-suggestions-best').textContent).toContain('数据分析师（我的方向）');
    fireEvent.click(screen.getByRole('button', { name: 'Management Trainee' }));
    expect(onPick).toHaveBeenCalledWith('管培生');
  });

  it('has an English name for every built-in role', () => {
    const builtIn = [...majorRoleTable, ...skillRoleTable].flatMap(([, roles]) => roles).concat(openRoles);
    expect(builtIn.filter((role) => /[\u3400-\u9fff]/.test(roleLabel(role, 'en')))).toEqual([]);
  });
});
