// The web-font service the preview and the printed page link for Inter and Noto Sans SC. Its
// two hosts are build settings; when they are not set nothing is linked and the installed
// fonts of the same names are used, so no page reaches outside the machine.
export interface WebFontHosts {
  stylesheetHost: string;
  fontFileHost: string;
}

export const WEB_FONT_QUERY = 'family=Inter:wght@300;400;500;600;700;800&family=Noto+Sans+SC:wght@300;400;500;600;700&display=swap';

function hostSetting(value: unknown): string {
  return typeof value === 'string' && /^[a-z0-9.-]+(:\d+)?$/i.test(value.trim()) ? value.trim() : '';
}

export const webFontHosts: WebFontHosts = {
  stylesheetHost: hostSetting(import.meta.env.VITE_WEB_FONT_STYLESHEET_HOST),
  fontFileHost: hostSetting(import.meta.env.VITE_WEB_FONT_FILE_HOST),
};

export interface WebFontLinks {
  preconnect: { href: string; crossOrigin: boolean }[];
  stylesheet: string;
}

export function webFontLinks(hosts: WebFontHosts = webFontHosts): WebFontLinks | null {
  if (!hosts.stylesheetHost || !hosts.fontFileHost) return null;
  return {
    preconnect: [
      { href: `https://${hosts.stylesheetHost}`, crossOrigin: false },
      { href: `https://${hosts.fontFileHost}`, crossOrigin: true },
    ],
    stylesheet: `https://${hosts.stylesheetHost}/css2?${WEB_FONT_QUERY}`,
  };
}
