import { useEffect, useState } from 'react';
import { loadBootstrapContext, type BootstrapContext } from './desktop/bootstrap';

type State =
  | { kind: 'loading' }
  | { kind: 'ready'; context: BootstrapContext }
  | { kind: 'failed'; message: string };

export function App() {
  const [state, setState] = useState<State>({ kind: 'loading' });

  useEffect(() => {
    let live = true;
    loadBootstrapContext().then(
      (context) => live && setState({ kind: 'ready', context }),
      (error: unknown) => live && setState({ kind: 'failed', message: String(error instanceof Error ? error.message : error) }),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <main style={{ fontFamily: 'system-ui, sans-serif', padding: 32 }}>
      <h1>Quorvane</h1>
      {state.kind === 'loading' && <p>…</p>}
      {state.kind === 'ready' && (
        <p data-testid="app-version">
          {state.context.appName} {state.context.appVersion}
        </p>
      )}
      {state.kind === 'failed' && <p role="alert">{state.message}</p>}
    </main>
  );
}
