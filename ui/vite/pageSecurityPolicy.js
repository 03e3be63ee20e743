// The content-security policy of the interface's pages, written into the built index.html as its
// first head element, so the desktop window and a plain browser enforce the same rules. Scripts,
// styles, images, fonts and connections come only from the page's own origin (the app scheme in
// the window), data: and blob:; outside that only the GitHub lookup and the configured web-font
// hosts. So an image address stored in a resume or brought in by an import is never fetched.
// Plain JavaScript, like the other build plugins.
import { loadEnv } from 'vite';

export const GITHUB_API_ORIGIN = 'https://api.github.com';
const APP_SCHEME = 'quorvane:';

// The same reading of the host settings as the page's own (src/templates/webFonts.ts).
function hostSetting(value) {
  return typeof value === 'string' && /^[a-z0-9.-]+(:\d+)?$/i.test(value.trim()) ? value.trim() : '';
}

export function pageSecurityPolicy({ stylesheetHost = '', fontFileHost = '' } = {}) {
  const own = `'self' ${APP_SCHEME}`;
  const fonts = stylesheetHost && fontFileHost;
  const directives = [
    `default-src ${own}`,
    // pdf.js decodes images with wasm; no other code is compiled at run time.
    `script-src ${own} blob: 'wasm-unsafe-eval'`,
    // The previews carry their theme stylesheets as style elements.
    `style-src ${own} 'unsafe-inline' data: blob:${fonts ? ` https://${stylesheetHost}` : ''}`,
    `img-src ${own} data: blob:`,
    `font-src ${own} data: blob:${fonts ? ` https://${fontFileHost}` : ''}`,
    `connect-src ${own} data: blob: ${GITHUB_API_ORIGIN}`,
    `worker-src ${own} blob:`,
    `frame-src ${own} blob: data:`,
    `media-src ${own} data: blob:`,
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ];
  return directives.join('; ');
}

export function pageSecurityPolicyPlugin() {
  let policy = '';
  return {
    name: 'quorvane-page-security-policy',
    // The development server's live reload needs its own socket and inline code.
    apply: 'build',
    configResolved(config) {
      const env = loadEnv(config.mode, config.envDir ?? config.root, 'VITE_');
      policy = pageSecurityPolicy({
        stylesheetHost: hostSetting(env.VITE_WEB_FONT_STYLESHEET_HOST),
        fontFileHost: hostSetting(env.VITE_WEB_FONT_FILE_HOST),
      });
    },
    // Right after the charset, before any script or stylesheet the page names.
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        const charset = '<meta charset="UTF-8" />';
        if (!html.includes(charset)) throw new Error('index.html must declare its charset first');
        return html.replace(charset, `${charset}\n    <meta http-equiv="Content-Security-Policy" content="${policy}" />`);
      },
    },
  };
}
