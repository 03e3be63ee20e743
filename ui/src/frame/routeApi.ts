// What a view reads from the route tree, reached by route id: the tree imports every page, so a
// page that imported the tree back would tie the two into one import circle.
import { getRouteApi } from '@tanstack/react-router';

const rootRouteApi = getRouteApi('__root__');

export const jobsRouteApi = getRouteApi('/jobs');

// The host's start-up context, loaded once by the root route for the frame and every view.
export function useBootstrapContext() {
  return rootRouteApi.useLoaderData();
}
