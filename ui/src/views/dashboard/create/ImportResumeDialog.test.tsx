import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ConfirmProvider } from '../../../components/confirm/ConfirmProvider';
import i18next from 'i18next';
import { initInterfaceTexts } from '../../../i18n/texts';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { ImportResumeDialog } from './ImportResumeDialog';

let bridge: FakeBridge | undefined;
beforeAll(() => {
  initInterfaceTexts();
});
afterEach(() => {
  cleanup();
  bridge?.remove();
  void i18next.changeLanguage('zh');
});

const hostText = 'invalid args `input` for command `import_document`: invalid type: floating point `1.5`, expected i32';

describe('the import dialog on a file the host refuses', () => {
  it.each([
    ['zh', '无法导入此文件：其中一个应为整数的值（例如模块顺序）不是整数，比如写成了小数。', `详细信息：${hostText}`],
    ['en', 'This file cannot be imported: a value that must be a whole number (such as a section order) holds something else, for example a decimal.', `Details: ${hostText}`],
  ])('says what is wrong in the user’s words (%s), the host text in a details line', async (language, message, details) => {
    await i18next.changeLanguage(language);
    bridge = installFakeBridge({
      import_document: () => {
        throw hostText;
      },
    });
    render(
      <ConfirmProvider>
        <ImportResumeDialog open onClose={() => {}} onImport={async () => {}} />
      </ConfirmProvider>,
    );
    const file = new File([JSON.stringify({ title: 'R', sections: [{ sectionType: 'summary', title: 'S', sortOrder: 1.5, content: {} }] })], 'resume.json', { type: 'application/json' });
    fireEvent.change(screen.getByTestId('resume-file-input'), { target: { files: [file] } });
    fireEvent.click(screen.getByTestId('import-resume-submit'));
    expect((await screen.findByTestId('import-error')).textContent).toBe(message);
    expect(screen.getByTestId('import-error-details').textContent).toBe(details);
  });
});
