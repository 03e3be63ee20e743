// The route tree: the root route is the frame, every view is one of its children. It is the one
// module that imports the pages; they read its parameters and data by route id (routeApi.ts).
import { createRootRoute, createRoute, createRouter, lazyRouteComponent, redirect } from '@tanstack/react-router';
import { listDocuments } from '../desktop/client';
import { loadScreenTexts } from '../i18n/pageTexts';
import { errorText } from '../lib/errorText';
import { DashboardPage } from '../views/dashboard/DashboardPage';
import { AppFrame } from './AppFrame';
import { RouteErrorView } from './RouteErrorView';
import { loadBootstrapContext } from './startBootstrap';

// Each view but the start page is loaded when it is first opened, so the dashboard starts with
// only what it draws.
const EditorPage = lazyRouteComponent(() => import('../editor/EditorPage'), 'EditorPage');
const TemplateGalleryPage = lazyRouteComponent(() => import('../views/gallery/TemplateGalleryPage'), 'TemplateGalleryPage');
const CareerProfilePage = lazyRouteComponent(() => import('../views/profile/CareerProfilePage'), 'CareerProfilePage');
const PrivacyView = lazyRouteComponent(() => import('../views/privacy/PrivacyView'), 'PrivacyView');
const SettingsView = lazyRouteComponent(() => import('../views/settings/SettingsView'), 'SettingsView');
const SkillsPage = lazyRouteComponent(() => import('../skills/SkillsPage'), 'SkillsPage');
const JobsPage = lazyRouteComponent(() => import('../jobs/views/JobsPage'), 'JobsPage');
const BatchGeneratePage = lazyRouteComponent(() => import('../views/batch/BatchGeneratePage'), 'BatchGeneratePage');

const rootRoute = createRootRoute({
  loader: () => loadBootstrapContext(),
  component: AppFrame,
});

const indexRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/',
  beforeLoad: () => {
    throw redirect({ to: '/dashboard', replace: true });
  },
});

const settingsRoute = createRoute({ getParentRoute: () => rootRoute, path: '/settings', component: SettingsView });

const dashboardRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/dashboard',
  component: DashboardPage,
});

const editorRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/editor/$id',
  // The raw value is overwritten, not just left out: the root route passes the raw search through.
  validateSearch: (search: Record<string, unknown>): { tailorJobId?: string } => ({
    tailorJobId: typeof search.tailorJobId === 'string' ? search.tailorJobId : undefined,
  }),
  loader: () => loadScreenTexts('editor'),
  component: EditorRouteView,
});

function EditorRouteView() {
  const { id } = editorRoute.useParams();
  const { tailorJobId } = editorRoute.useSearch();
  return <EditorPage key={id} id={id} tailorJobId={tailorJobId} />;
}

const templatesRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/templates',
  component: TemplateGalleryPage,
});

const skillsRoute = createRoute({ getParentRoute: () => rootRoute, path: '/skills', component: SkillsPage });

const jobsRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/jobs',
  validateSearch: (search: Record<string, unknown>): { tab?: 'library' } => ({ tab: search.tab === 'library' ? 'library' : undefined }),
  // An unreadable library is reported with the host's reason, not shown as an empty one.
  loader: async () => {
    const { listLibraryPostings } = await import('../jobs/postingIntake');
    const [library, resumes] = await Promise.all([
      listLibraryPostings({ limit: 200 }).then(
        (page) => ({ page, error: '' }),
        (failure: unknown) => ({ page: { items: [], total: 0 }, error: errorText(failure) }),
      ),
      listDocuments({ origin: 'manual' }),
      loadScreenTexts('jobs'),
    ]);
    return { library: library.page, libraryError: library.error, resumes };
  },
  component: JobsPage,
});

const batchRoute = createRoute({
  getParentRoute: () => rootRoute,
  path: '/batch-generate',
  component: BatchGeneratePage,
});

const profileRoute = createRoute({ getParentRoute: () => rootRoute, path: '/profile', component: CareerProfilePage });

const privacyRoute = createRoute({ getParentRoute: () => rootRoute, path: '/privacy', component: PrivacyView });

const routeTree = rootRoute.addChildren([
  indexRoute,
  settingsRoute,
  dashboardRoute,
  editorRoute,
  templatesRoute,
  skillsRoute,
  jobsRoute,
  batchRoute,
  profileRoute,
  privacyRoute,
]);

export function createAppRouter() {
  // A view's failure is drawn inside the frame, so the rail still leads elsewhere.
  return createRouter({ routeTree, defaultPreload: 'intent', defaultErrorComponent: RouteErrorView });
}

declare module '@tanstack/react-router' {
  interface Register {
    router: ReturnType<typeof createAppRouter>;
  }
}
