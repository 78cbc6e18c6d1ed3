// Bundles the front end into dist/: index.html, app.css, the app's script app.js, and one module
// per translated language under i18n/, which app.js imports when that language is applied. Writes
// assets.txt beside them, a line per file (the address path, its media type and the file), which
// the host's build reads to embed every file in the executable.
//
// The host hands app.js to the web process with the page, as a script evaluated once the document
// is parsed, instead of letting index.html ask for it: that spares a request and its transfer
// before the first frame. Such a script is classic, not a module, and has no address of its own,
// so app.js is wrapped in a strict function and imports its language modules by absolute address.
import { build } from "esbuild";
import { copyFile, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import { dirname, extname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] ?? join(here, "dist"));

const MEDIA_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
};

// Files of an earlier build with other names would otherwise stay behind, unlisted.
await rm(out, { recursive: true, force: true });
await mkdir(out, { recursive: true });
const { metafile } = await build({
  entryPoints: { app: join(here, "src/main.tsx") },
  outdir: out,
  bundle: true,
  minify: true,
  format: "esm",
  splitting: true,
  chunkNames: "i18n/[name]",
  target: "safari16",
  jsx: "automatic",
  jsxImportSource: "preact",
  legalComments: "none",
  logLevel: "warning",
  metafile: true,
});
await copyFile(join(here, "src/index.html"), join(out, "index.html"));
await makePageScript(join(out, "app.js"));

const files = [
  join(out, "index.html"),
  ...Object.keys(metafile.outputs).map((file) => resolve(file)),
];
const lines = files.map((file) => {
  const type = MEDIA_TYPES[extname(file)];
  if (!type) throw new Error(`no media type for ${file}`);
  return `/${relative(out, file)}\t${type}\t${file}`;
});
await writeFile(join(out, "assets.txt"), `${lines.join("\n")}\n`);

// Rewrites the bundle in `file` as the classic script the host evaluates in the page: every import
// of another output must be dynamic and is made absolute against the page's address.
async function makePageScript(file) {
  const { imports } = metafile.outputs[relative(process.cwd(), file)];
  const fixed = imports.filter((entry) => entry.kind !== "dynamic-import");
  if (fixed.length > 0) throw new Error(`app.js may not import ${fixed[0].path} statically`);
  let made = 0;
  const code = (await readFile(file, "utf8")).replace(/import\("(\.\/[^"]+)"\)/g, (_, path) => {
    made += 1;
    return `import(new URL(${JSON.stringify(path)},location.href).href)`;
  });
  if (made !== imports.length)
    throw new Error(`app.js: ${made} of its ${imports.length} imports were made absolute`);
  await writeFile(file, `(()=>{"use strict";${code}\n})();\n`);
}
