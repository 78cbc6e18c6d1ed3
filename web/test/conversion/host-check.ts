// The desktop host's own check of engine runs, run as the small program the test build makes
// (tests/host/check_engine_run.cpp), so that every argument list the front end builds in these
// tests must also pass the host. A list the host would refuse fails the test that built it.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";

const checker =
  process.env.REELWISE_CHECK_ENGINE_RUN ??
  fileURLToPath(new URL("../../../build/test/tests/host/reelwise_check_engine_run", import.meta.url));

export interface RunPaths {
  /** Files the run may read: the ones the user chose and the outputs handed out. */
  readable: readonly string[];
  /** Outputs handed out and not discarded since. */
  writable: readonly string[];
}

/** Null when the host lets the run start; otherwise the host's error text. */
export function hostRefusal(
  program: "ffmpeg" | "ffprobe",
  args: readonly string[],
  paths: RunPaths,
): string | null {
  if (!existsSync(checker)) throw new Error(`${checker} is missing: run make build-test first`);
  const request = JSON.stringify({ program, args, ...paths });
  const answer = spawnSync(checker, { input: `${request}\n`, encoding: "utf8" });
  if (answer.status !== 0) throw new Error(`the host's check failed: ${answer.stderr}`);
  const verdict = JSON.parse(answer.stdout) as { ok: boolean; error?: string };
  return verdict.ok ? null : (verdict.error ?? "refused");
}
