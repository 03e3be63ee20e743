import { invokeCommand } from './bridge';

export interface BootstrapContext {
  appName: string;
  appVersion: string;
  frontendShell: string;
  runtime: string;
  platform: string;
  buildChannel: string;
  branch: string;
  runtimeMode: string;
  supportsNativeCommands: boolean;
  limitations: string[];
}

export function loadBootstrapContext(): Promise<BootstrapContext> {
  return invokeCommand<BootstrapContext>('get_bootstrap_context');
}
