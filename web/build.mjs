// Bundles the front end into dist/: index.html, app.css, the app's module app.js, and one module
// per translated language under i18n/, which app.js imports when that language is applied. Writes
// assets.txt beside them, a line per file (the address path, its media type and the file), which
// the host's build reads to embed every file in the executable.
import { build } from "esbuild";
import { copyFile, mkdir, rm, writeFile } from "node:fs/promises";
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
