// A host that runs Debian's real engine as child processes, the way the desktop host does:
// standard output lines become line events, the run result carries the last 15 lines of standard
// error, a cancel kills the process, and output paths are reserved and discarded through a
// registry so that only handed-out paths are ever deleted. Like the desktop host, it refuses a
// run that the host's check refuses: outputs must be handed out and not yet discarded. Every
// other path counts as one the user chose, since the tests add their files as a user would.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, statSync, utimesSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { EngineHost, LineEvent, RunResult } from "../../src/conversion/engine-host";
import { createHostCheck } from "./host-check";

const programs = { ffmpeg: "/usr/bin/ffmpeg", ffprobe: "/usr/bin/ffprobe" };
const stdoutCap = 65_536;
// One checker for every host of a test process.
const hostRefusal = createHostCheck();

export class ProcessHost implements EngineHost {
  readonly started: { job: string; program: string; args: string[] }[] = [];
  private jobs = new Map<string, ChildProcess>();
  private outputs = new Set<string>();
  // Runs whose arguments the host's check is still looking at, and those of them cancelled
  // meanwhile: a cancel that comes before the engine starts still ends the run.
  private checking = new Set<string>();
  private cancelledEarly = new Set<string>();
  sampleFolder: string | undefined;
  private listeners = new Set<(event: LineEvent) => void>();

  async runFfmpeg(job: string, program: "ffmpeg" | "ffprobe", args: string[]): Promise<RunResult> {
    const writable = [...this.outputs];
    this.checking.add(job);
    const refusal = await hostRefusal(program, args, {
      readable: [...args, ...writable],
      writable,
    }).finally(() => this.checking.delete(job));
    if (refusal !== null) throw new Error(`could not start ${program}: ${refusal}`);
    if (this.cancelledEarly.delete(job))
      return { code: null, cancelled: true, stdout: "", stderr_tail: "" };
    return new Promise((resolve, reject) => {
      const child = spawn(programs[program], args, { stdio: ["ignore", "pipe", "pipe"] });
      child.once("error", (error) =>
        reject(new Error(`could not start ${program}: ${error.message}`)),
      );
      child.once("spawn", () => {
        this.started.push({ job, program, args });
        this.jobs.set(job, child);
      });
      let stdout = "";
      let stderr = "";
      let pending = "";
      child.stdout.setEncoding("utf8").on("data", (chunk: string) => {
        const lines = (pending + chunk).split("\n");
        pending = lines.pop() ?? "";
        for (const line of lines) {
          const text = line.replace(/\r$/, "");
          if (stdout.length < stdoutCap) stdout += `${text}\n`;
          this.emit({ job, line: text });
        }
      });
      child.stderr.setEncoding("utf8").on("data", (chunk: string) => (stderr += chunk));
      child.once("close", (code) => {
        if (pending !== "") {
          if (stdout.length < stdoutCap) stdout += `${pending}\n`;
          this.emit({ job, line: pending });
        }
        const cancelled = this.jobs.get(job) !== child;
        this.jobs.delete(job);
        const tail = stderr.split("\n").map((line) => line.replace(/\r$/, ""));
        if (tail.at(-1) === "") tail.pop();
        resolve({
          code: cancelled ? null : code,
          cancelled,
          stdout,
          stderr_tail: tail.slice(-15).join("\n"),
        });
      });
    });
  }

  async cancelFfmpeg(job: string): Promise<void> {
    if (this.checking.has(job)) this.cancelledEarly.add(job);
    const child = this.jobs.get(job);
    if (!child) return;
    this.jobs.delete(job);
    if (child.exitCode !== null || child.signalCode !== null) return;
    const ended = new Promise((resolve) => child.once("exit", resolve));
    child.kill("SIGKILL");
    await ended;
  }

  // The process id of a running job's engine.
  pidOf(job: string): number | undefined {
    return this.jobs.get(job)?.pid;
  }

  // Stops the engine where it is, or lets it go on, as the desktop host does.
  async pauseFfmpeg(job: string): Promise<void> {
    this.jobs.get(job)?.kill("SIGSTOP");
  }

  async resumeFfmpeg(job: string): Promise<void> {
    this.jobs.get(job)?.kill("SIGCONT");
  }

  // A name handed out and not yet discarded is taken, as in the desktop host.
  async uniquePath(dir: string, base: string, ext: string): Promise<string> {
    let path = join(dir, `${base}.${ext}`);
    for (let n = 1; existsSync(path) || this.outputs.has(path); n += 1)
      path = join(dir, `${base} (${n}).${ext}`);
    this.outputs.add(path);
    return path;
  }

  async discardOutput(path: string): Promise<void> {
    if (!this.outputs.delete(path)) return;
    rmSync(path, { force: true });
  }

  // Samples go to a folder of the host's own, removed by `removeSamples`.
  async samplePath(ext: string): Promise<string> {
    this.sampleFolder ??= mkdtempSync(join(tmpdir(), "reelwise-samples-"));
    return this.uniquePath(this.sampleFolder, "sample", ext);
  }

  removeSamples(): void {
    if (this.sampleFolder) rmSync(this.sampleFolder, { recursive: true, force: true });
  }

  async keepFileDate(source: string, output: string): Promise<void> {
    if (!this.outputs.has(output))
      throw new Error("keep_file_date: the output was not handed out by unique_path");
    const { atime, mtime } = statSync(source);
    utimesSync(output, atime, mtime);
  }

  onLine(handler: (event: LineEvent) => void): () => void {
    this.listeners.add(handler);
    return () => this.listeners.delete(handler);
  }

  private emit(event: LineEvent): void {
    for (const listener of [...this.listeners]) listener(event);
  }
}
