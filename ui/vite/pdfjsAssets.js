// Ships pdf.js's worker, character maps, standard fonts and wasm decoders among the interface's
// own files under /pdfjs/: copied into the build output, and served from node_modules by the
// development server. Plain JavaScript so the browser program's type check needs no Node types.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const pdfjsRoot = fileURLToPath(new URL('../node_modules/pdfjs-dist/', import.meta.url));

// Public path under /pdfjs/ → file or folder of the package.
const shippedPaths = [
  ['pdf.worker.min.mjs', 'build/pdf.worker.min.mjs'],
  ['cmaps', 'cmaps'],
  ['standard_fonts', 'standard_fonts'],
  ['wasm', 'wasm'],
];

const contentTypes = {
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

function listFiles() {
  const files = [];
  for (const [publicPath, packagePath] of shippedPaths) {
    const source = join(pdfjsRoot, packagePath);
    if (statSync(source).isDirectory()) {
      for (const name of readdirSync(source)) files.push([`${publicPath}/${name}`, join(source, name)]);
    } else {
      files.push([publicPath, source]);
    }
  }
  return files;
}

function sourceFor(requestPath) {
  const relative = normalize(decodeURIComponent(requestPath)).replace(/^[/\\]+/, '');
  for (const [publicPath, packagePath] of shippedPaths) {
    if (relative === publicPath || relative.startsWith(publicPath + sep)) {
      const file = join(pdfjsRoot, packagePath, relative.slice(publicPath.length));
      if (!file.startsWith(join(pdfjsRoot, packagePath))) return null;
      try {
        return statSync(file).isFile() ? file : null;
      } catch {
        return null;
      }
    }
  }
  return null;
}

export function pdfjsAssets() {
  return {
    name: 'quorvane-pdfjs-assets',
    configureServer(server) {
      server.middlewares.use('/pdfjs/', (request, response, next) => {
        const file = sourceFor((request.url ?? '').split('?')[0]);
        if (!file) {
          next();
          return;
        }
        response.setHeader('Content-Type', contentTypes[extname(file)] ?? 'application/octet-stream');
        response.end(readFileSync(file));
      });
    },
    generateBundle() {
      for (const [publicPath, file] of listFiles()) {
        this.emitFile({ type: 'asset', fileName: `pdfjs/${publicPath}`, source: readFileSync(file) });
      }
    },
  };
}
