// The root of the page: applies the stored theme and language, starts the background checks
// inside the desktop program, and draws the chrome around the routed view.
import { Outlet, useRouterState } from '@tanstack/react-router';
import { lazy, useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useGenerationTasks } from '../ai/tasks/generationTasks';
import { AnnouncementDialog } from '../announcements/AnnouncementDialog';
import { useAnnouncementStore } from '../announcements/announcementStore';
import { listenDesktopEvent } from '../desktop/bridge';
import { getWorkspaceSettingsSnapshot, updateWorkspaceAppearanceSettings } from '../desktop/client';
import { isBrowserFallback } from '../desktop/utilities';
import { OnFirstUse } from '../components/OnFirstUse';
import { useUpdateStore } from '../update/updateStore';
import { applyTheme, buildAppearanceInput, resolveTheme, type AppearancePatch } from './appearance';
import { AboutDialog } from './chrome/AboutDialog';
import { Header } from './chrome/Header';
import { SideRail } from './chrome/SideRail';
import { useBootstrapContext } from './routeApi';

// The generation task panel loads with the first task, the update dialog the first time an
// update check opens it.
const GenerationTaskPanel = lazy(() => import('../ai/tasks/GenerationTaskPanel').then((module) => ({ default: module.GenerationTaskPanel })));
const UpdateDialog = lazy(() => import('../update/UpdateDialog').then((module) => ({ default: module.UpdateDialog })));

export function AppFrame() {
  const bootstrap = useBootstrapContext();
  const browserFallback = isBrowserFallback(bootstrap);
  const pathname = useRouterState({ select: (state) => state.location.pathname });
  const { i18n } = useTranslation();
  // The hook hands out a new object at each language switch; the mount effect must not re-run then.
  const texts = useRef(i18n);
  texts.current = i18n;
  const [aboutOpen, setAboutOpen] = useState(false);
  const updateDialogOpen = useUpdateStore((state) => state.dialogOpen);
  const anyGenerationTask = useGenerationTasks((state) => state.tasks.length > 0);
  const [theme, setTheme] = useState<string>('system');
  const themeRef = useRef(theme);
  themeRef.current = theme;

  useEffect(() => {
    let live = true;
    getWorkspaceSettingsSnapshot()
      .then(async (settings) => {
        if (!live) return;
        const stored = settings.theme ?? 'system';
        setTheme(stored);
        applyTheme(stored);
        document.documentElement.lang = settings.locale;
        if (texts.current.language !== settings.locale) await texts.current.changeLanguage(settings.locale);
      })
      .catch((error: unknown) => console.error('Failed to apply workspace settings:', error));
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (browserFallback) return;
    void useUpdateStore.getState().performInitialCheck();
    const unlisteners: (() => void)[] = [];
    let live = true;
    const listen = (handler: () => void) =>
      listenDesktopEvent('desktop://platform-endpoint-changed', handler).then(
        (stop) => (live ? unlisteners.push(stop) : stop()),
        () => {},
      );
    void listen(() => void useUpdateStore.getState().checkForUpdates({ silent: true }));
    void useAnnouncementStore.getState().check();
    // A new platform address may publish other announcements.
    void listen(() => void useAnnouncementStore.getState().check());
    return () => {
      live = false;
      for (const stop of unlisteners) stop();
    };
  }, [browserFallback]);

  // Each write re-reads the document first, so values changed elsewhere (the settings page's
  // tray switch, say) are sent back as stored instead of as this frame last saw them.
  const saveAppearance = useCallback(async (patch: AppearancePatch) => {
    try {
      const settings = await getWorkspaceSettingsSnapshot();
      await updateWorkspaceAppearanceSettings(buildAppearanceInput(settings, patch, themeRef.current));
    } catch (error) {
      console.error('Failed to save workspace appearance settings:', error);
    }
  }, []);

  const toggleTheme = useCallback(() => {
    const next = resolveTheme(themeRef.current) === 'dark' ? 'light' : 'dark';
    themeRef.current = next;
    setTheme(next);
    applyTheme(next);
    void saveAppearance({ theme: next });
  }, [saveAppearance]);

  const toggleLanguage = useCallback(() => {
    const next = i18n.language === 'zh' ? 'en' : 'zh';
    document.documentElement.lang = next;
    void i18n.changeLanguage(next);
    void saveAppearance({ locale: next });
  }, [i18n, saveAppearance]);

  // The list opens over the about dialog before that one closes: opened while its button still
  // has the focus, it knows to give the focus back to where the about dialog came from.
  const openAnnouncements = async () => {
    await useAnnouncementStore.getState().openHistory();
    setAboutOpen(false);
  };

  const onEditor = pathname.startsWith('/editor/');
  return (
    <div className="h-screen overflow-hidden font-sans">
      {onEditor ? (
        <div className="h-full bg-white dark:bg-background">
          <Outlet />
        </div>
      ) : (
        <div className="flex h-full bg-vq-canvas">
          <SideRail
            pathname={pathname}
            theme={theme}
            onToggleTheme={toggleTheme}
            onToggleLanguage={toggleLanguage}
            onOpenAbout={() => setAboutOpen(true)}
          />
          <div className="flex min-w-0 flex-1 flex-col">
            <Header pathname={pathname} onOpenAbout={() => setAboutOpen(true)} />
            <main className="min-h-0 flex-1 overflow-y-auto px-4 pb-8 pt-1 sm:px-6 lg:px-8 xl:px-10">
              <Outlet />
            </main>
          </div>
        </div>
      )}
      <AboutDialog open={aboutOpen} onClose={() => setAboutOpen(false)} onOpenAnnouncements={() => void openAnnouncements()} />
      <OnFirstUse wanted={updateDialogOpen}>
        <UpdateDialog />
      </OnFirstUse>
      <AnnouncementDialog />
      <OnFirstUse wanted={anyGenerationTask}>
        <GenerationTaskPanel raised={onEditor} />
      </OnFirstUse>
    </div>
  );
}
