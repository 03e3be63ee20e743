import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../../../i18n/texts';
import { emptyDigest } from '../../resumeEvidence';
import { suggestKeywords } from '../../keywordSuggestions';
import { KeywordSuggestions } from './KeywordSuggestions';

beforeAll(() => {
  initInterfaceTexts();
});
afterEach(cleanup);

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
});
