// The desktop host's own check of engine runs, run as the small program the test build makes
// (tests/host/check_engine_run.cpp), so that every argument list the front end builds in these
// tests must also pass the host. A list the host would refuse fails the test that built it.
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync } from "node:fs";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const checker =
  process.env.REELWISE_CHECK_ENGINE_RUN ??
  fileURLToPath(
    new URL("../../../build/test/tests/host/reelwise_check_engine_run", import.meta.url),
  );

export interface RunPaths {
  /** Files the run may read: the ones the user chose and the outputs handed out. */
  readable: readonly string[];
  /** Outputs handed out and not discarded since. */
  writable: readonly string[];
}

interface Verdict {
  ok: boolean;
  error?: string;
}

function request(program: "ffmpeg" | "ffprobe", args: readonly string[], paths: RunPaths): string {
  if (!existsSync(checker)) throw new Error(`${checker} is missing: run make build-test first`);
  return `${JSON.stringify({ program, args, ...paths })}\n`;
}

const refusalOf = (verdict: Verdict): string | null =>
  verdict.ok ? null : (verdict.error ?? "refused");

/** Null when the host lets the run start; otherwise the host's error text. */
export function hostRefusal(
  program: "ffmpeg" | "ffprobe",
  args: readonly string[],
  paths: RunPaths,
): string | null {
  const answer = spawnSync(checker, { input: request(program, args, paths), encoding: "utf8" });
  if (answer.status !== 0) throw new Error(`the host's check failed: ${answer.stderr}`);
  return refusalOf(JSON.parse(answer.stdout) as Verdict);
}

export type HostCheck = (
  program: "ffmpeg" | "ffprobe",
  args: readonly string[],
  paths: RunPaths,
) => Promise<string | null>;

/**
 * The same check by one checker that stays running and answers each request in turn. Waiting for
 * it holds nothing else up, so runs side by side stay side by side; a checker started for each
 * run would stop the whole process while it starts. The checker ends when this process does.
 */
export function createHostCheck(): HostCheck {
  let child: ChildProcessWithoutNullStreams | null = null;
  const waiting: { resolve(refusal: string | null): void; reject(error: Error): void }[] = [];
  const fail = (error: Error) => {
    child = null;
    for (const pending of waiting.splice(0)) pending.reject(error);
  };
  const started = (): ChildProcessWithoutNullStreams => {
    if (child) return child;
    const process = spawn(checker, { stdio: ["pipe", "pipe", "pipe"] });
    let stderr = "";
    process.stderr.setEncoding("utf8").on("data", (chunk: string) => (stderr += chunk));
    createInterface({ input: process.stdout }).on("line", (line) => {
      waiting.shift()?.resolve(refusalOf(JSON.parse(line) as Verdict));
      if (waiting.length === 0) idle(process);
    });
    process.once("error", fail);
    process.once("exit", () => fail(new Error(`the host's check failed: ${stderr}`)));
    process.unref();
    idle(process);
    child = process;
    return process;
  };
  return (program, args, paths) =>
    new Promise((resolve, reject) => {
      const line = request(program, args, paths);
      const process = started();
      waiting.push({ resolve, reject });
      streams(process).forEach((stream) => stream.ref());
      process.stdin.write(line);
    });
}

// The checker's pipes keep this process alive only while an answer is awaited.
type Handle = { ref(): void; unref(): void };
const streams = (process: ChildProcessWithoutNullStreams) =>
  [process.stdin, process.stdout, process.stderr] as unknown as Handle[];
const idle = (process: ChildProcessWithoutNullStreams) =>
  streams(process).forEach((stream) => stream.unref());
