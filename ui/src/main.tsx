// First of all: its evaluation sends the bootstrap read (see there).
import './frame/startBootstrap';
import { RouterProvider } from '@tanstack/react-router';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ConfirmProvider } from './components/confirm/ConfirmProvider';
import { createAppRouter } from './frame/routes';
import { initStartTexts } from './i18n/pageTexts';
import './index.css';

initStartTexts();
// The desktop window opens the page document by its file name. It starts on the dashboard,
// where "/" leads too, without the router's extra round of loading for that redirect.
if (window.location.pathname === '/index.html') {
  window.history.replaceState(window.history.state, '', `/dashboard${window.location.search}${window.location.hash}`);
}
const router = createAppRouter();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ConfirmProvider>
      <RouterProvider router={router} />
    </ConfirmProvider>
  </StrictMode>,
);
