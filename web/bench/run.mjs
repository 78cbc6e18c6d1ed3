// Runs the front end's benchmarks: each bench/*.bench.ts is bundled for node with esbuild and run
// as its own process, which prints its figures. Names given on the command line pick benchmarks
// (for example `node bench/run.mjs summaries`); arguments after "--" go to each benchmark.
import { build } from "esbuild";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const split = process.argv.indexOf("--");
const picks = process.argv.slice(2, split < 0 ? undefined : split);
const passed = split < 0 ? [] : process.argv.slice(split + 1);
const benches = readdirSync(here)
  .filter((file) => file.endsWith(".bench.ts"))
  .filter((file) => picks.length === 0 || picks.some((pick) => file.startsWith(pick)))
  .sort();

// A bundle runs from a temporary folder, so the host's check of engine runs, which the engine
// stand-ins call, is named by its path in the test build.
const checker = resolve(
  here,
  "../..",
  process.env.BUILD_DIR ?? "build/test",
  "tests/host/reelwise_check_engine_run",
);
const env = {
  ...process.env,
  REELWISE_CHECK_ENGINE_RUN: process.env.REELWISE_CHECK_ENGINE_RUN ?? checker,
};

const out = mkdtempSync(join(tmpdir(), "reelwise-bench-"));
let failed = false;
try {
  for (const file of benches) {
    const bundle = join(out, file.replace(/\.ts$/, ".mjs"));
    await build({
      entryPoints: [join(here, file)],
      outfile: bundle,
      bundle: true,
      platform: "node",
      format: "esm",
      target: "node18",
      logLevel: "warning",
    });
    console.log(`=== ${file}`);
    const run = spawnSync(process.execPath, [bundle, ...passed], { stdio: "inherit", env });
    failed ||= run.status !== 0;
  }
} finally {
  rmSync(out, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
