import { RouterProvider } from '@tanstack/react-router';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ConfirmProvider } from './components/confirm/ConfirmProvider';
import { createAppRouter } from './frame/routes';
import { initInterfaceTexts } from './i18n/texts';
import './index.css';

initInterfaceTexts();
const router = createAppRouter();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ConfirmProvider>
      <RouterProvider router={router} />
    </ConfirmProvider>
  </StrictMode>,
);
