// Type of the page security policy plugin (written in JavaScript, see pageSecurityPolicy.js).
import type { Plugin } from 'vite';

export const GITHUB_API_ORIGIN: string;
export function pageSecurityPolicy(hosts?: { stylesheetHost?: string; fontFileHost?: string }): string;
export function pageSecurityPolicyPlugin(): Plugin;
