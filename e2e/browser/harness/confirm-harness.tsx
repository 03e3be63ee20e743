import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import { ConfirmProvider, useConfirm, type ConfirmOptions } from '../../../ui/src/components/confirm/ConfirmProvider';
import { initInterfaceTexts } from '../../../ui/src/i18n/texts';
import './harness.css';

declare global {
  interface Window {
    askConfirm(message: string, options?: ConfirmOptions): void;
    // Every settled question as "message: answer", in the order they settled.
    settledConfirms: string[];
  }
}

window.settledConfirms = [];

// The interface's texts, in the language the address names ("?lang=en"), Chinese otherwise.
void initInterfaceTexts().changeLanguage(new URLSearchParams(location.search).get('lang') ?? 'zh');

// Shows the latest answer so a test can read whether the promise settled and how.
function Harness() {
  const confirm = useConfirm();
  const [answer, setAnswer] = useState('pending');
  window.askConfirm = (message, options) => {
    setAnswer('pending');
    void confirm(message, options).then((value) => {
      window.settledConfirms.push(`${message}: ${value}`);
      setAnswer(String(value));
    });
  };
  return (
    <>
      <p data-testid="answer" className="p-4">
        {answer}
      </p>
      <button type="button" onClick={() => window.askConfirm('按钮问的问题')}>
        提问
      </button>
    </>
  );
}

createRoot(document.getElementById('root')!).render(
  <ConfirmProvider>
    <Harness />
  </ConfirmProvider>,
);
