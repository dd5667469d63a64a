// Bundles the studio into one HTML file that works when opened from the disk
// (file://) and offline: the page's style sheets and scripts inlined, and the
// worker, with the WebAssembly module's classic glue (wasm embedded) and the
// PNG coder, as one classic script started from a blob: URL. Chromium starts
// no module worker from a blob: URL at file://, but a classic one.
//
// node single-file.mjs --module STUDIO_MODULE.js --licence LICENSE --out stadium-studio.html
import { readFileSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { dirname, join, resolve, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import * as esbuild from 'esbuild';

const web = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: { module: { type: 'string' }, licence: { type: 'string' }, out: { type: 'string' } },
});
for (const name of ['module', 'licence', 'out']) {
  if (!args[name]) throw new Error(`single-file: --${name} is required`);
}

// The served worker imports the module's glue as ./studio-module.js and each
// npm package as ./vendor/NAME.js, built from NAME-entry.js: the same
// sources here.
const localImports = {
  name: 'studio-sources',
  setup(build) {
    build.onResolve({ filter: /^\.\/studio-module\.js$/ }, () => ({ path: resolve(args.module) }));
    build.onResolve({ filter: /^\.\/vendor\/[\w-]+\.js$/ }, (found) => {
      const entry = join(web, `${found.path.slice('./vendor/'.length, -'.js'.length)}-entry.js`);
      if (!existsSync(entry)) throw new Error(`single-file: no ${entry} for ${found.path}`);
      return { path: entry };
    });
  },
};

const bundled = new Set();
async function bundle(entry, format, plugins = []) {
  const result = await esbuild.build({
    entryPoints: [entry], bundle: true, format, minify: true, write: false, metafile: true,
    logLevel: 'warning', absWorkingDir: web, plugins: [localImports, ...plugins],
  });
  for (const input of Object.keys(result.metafile.inputs)) {
    const match = /(?:^|\/)node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
    if (match) bundled.add(match[1]);
  }
  return result.outputFiles[0].text;
}

// Inline script text must not end its <script> element or open a comment.
const scriptSafe = (text) => text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');

const worker = await bundle(join(web, 'worker.js'), 'iife');
let workerStarted = false;

// The page's one module worker becomes a classic worker from the bundle.
const workerStart = /new Worker\(\s*new URL\(\s*(['"])\.\/worker\.js\1\s*,\s*import\.meta\.url\s*\)\s*,\s*\{\s*type:\s*(['"])module\2\s*\}\s*\)/g;
const classicWorker = {
  name: 'classic-worker',
  setup(build) {
    build.onLoad({ filter: /\.js$/ }, (file) => {
      if (relative(web, file.path).includes(sep)) return undefined;  // npm packages as they are
      const source = readFileSync(file.path, 'utf8');
      const starts = source.match(workerStart)?.length ?? 0;
      if (starts === 0) return { contents: source, loader: 'js' };
      if (starts !== 1) throw new Error(`single-file: ${file.path} starts the worker ${starts} times`);
      workerStarted = true;
      const start = 'new Worker(URL.createObjectURL(new Blob([' + JSON.stringify(worker) +
        "], { type: 'text/javascript' })))";
      return { contents: source.replace(workerStart, () => start), loader: 'js' };
    });
  },
};

// The page: each local style sheet and module script in its place.
let page = readFileSync(join(web, 'index.html'), 'utf8');
const sheets = [];
for (const [tag, href] of page.matchAll(/<link rel="stylesheet" href="([^":]+)">/g)) sheets.push([tag, href]);
for (const [tag, href] of sheets) {
  page = page.replace(tag, () => `<style>\n${readFileSync(join(web, href), 'utf8')}</style>`);
}
const scripts = [...page.matchAll(/<script type="module" src="([^":]+)"><\/script>/g)];
if (scripts.length === 0) throw new Error('single-file: index.html has no module script');
for (const [tag, src] of scripts) {
  const code = await bundle(join(web, src), 'esm', [classicWorker]);
  page = page.replace(tag, () => `<script type="module">\n${scriptSafe(code)}</script>`);
}
if (!workerStarted) throw new Error('single-file: no page script starts ./worker.js as a module worker');
// Anything else the page would load from beside it is missing from one file.
const left = [...page.matchAll(/\s(?:src|href)="(?!data:|blob:|#)([^"]*)"/g)].map((m) => m[1]);
if (left.length) throw new Error(`single-file: the page still loads ${left.join(', ')}`);

// The licences: ours and those of the npm packages bundled.
const notices = [`stadium-studio: the stadium studio as one file.\n\n${readFileSync(args.licence, 'utf8')}`];
for (const name of [...bundled].sort()) {
  const dir = join(web, 'node_modules', name);
  const { version } = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
  const licence = ['LICENSE', 'LICENSE.md', 'LICENSE.txt', 'license'].map((f) => join(dir, f)).find(existsSync);
  if (!licence) throw new Error(`single-file: ${name} has no licence file`);
  notices.push(`Bundled: ${name} ${version}\n\n${readFileSync(licence, 'utf8')}`);
}
const comment = notices.join('\n\n').replace(/--+>|<!--|--!>/g, '- -');
page = page.replace(/^<!doctype html>\n/i, (doctype) => `${doctype}<!--\n${comment}\n-->\n`);

mkdirSync(dirname(resolve(args.out)), { recursive: true });
writeFileSync(args.out, page);
console.log(`single-file: ${args.out}, ${Buffer.byteLength(page)} bytes; bundled ${[...bundled].sort().join(', ')}`);
