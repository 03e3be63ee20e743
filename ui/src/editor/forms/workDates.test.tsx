import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import i18n from 'i18next';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initInterfaceTexts } from '../../i18n/texts';
import type { ResumeSection } from '../../records/document';
import { WorkExperienceForm } from './listForms';

function workSection(item: Record<string, unknown>): ResumeSection {
  return { id: 's', resumeId: 'r', type: 'work_experience', title: 'Work', sortOrder: 0, visible: true, content: { items: [{ id: 'w1', company: 'Acme', ...item }] }, createdAt: '', updatedAt: '' };
}

beforeAll(async () => {
  initInterfaceTexts();
  await i18n.changeLanguage('en');
});
afterEach(cleanup);

describe('the end date of a job', () => {
  it.each([
    ['the current mark', { startDate: '2022-01', current: true, endDate: null }],
    ['"至今" written into the end date', { startDate: '2022-01', endDate: '至今' }],
    ['"Present" written into the end date', { startDate: '2022-01', endDate: 'Present' }],
  ])('shows Present for %s', (_case, item) => {
    render(<WorkExperienceForm section={workSection(item)} onUpdate={() => {}} />);
    expect(screen.getByRole('button', { name: 'End Date: Present' }).textContent).toBe('Present');
  });

  it('offers Present in the picker, which marks the job as current', () => {
    const onUpdate = vi.fn();
    render(<WorkExperienceForm section={workSection({ startDate: '2022-01', endDate: '2023-05', current: false })} onUpdate={onUpdate} />);
    fireEvent.click(screen.getByRole('button', { name: 'End Date: May 2023' }));
    fireEvent.click(screen.getByRole('button', { name: 'Present' }));
    expect(onUpdate).toHaveBeenCalledWith({ items: [expect.objectContaining({ id: 'w1', endDate: null, current: true })] });
  });
});
