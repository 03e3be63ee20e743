// Where the two test servers listen: the built interface and the harness pages. The ports come
// from the environment (e2e/run-browser-tests picks free ones), so runs can share a machine.
export const appPort = Number(process.env.QV_UI_PORT ?? 4173);
export const harnessPort = Number(process.env.QV_HARNESS_PORT ?? 4174);
export const appOrigin = `http://127.0.0.1:${appPort}`;
export const harnessOrigin = `http://127.0.0.1:${harnessPort}`;
