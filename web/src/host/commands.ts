// Everything the page may call on the host, by name: the host's commands and the shell's services,
// each with the arguments it takes and what it answers, as the host's command table has them.
// `invoke` takes only these names with these arguments, so a call the host would refuse for its
// name or its argument types does not compile. The records that cross the bridge keep the host's
// key names.
import type { EngineStatus, RunResult } from "../conversion/engine-host";

/** The build's addresses: the service's base URL and the engine project's web site. */
export interface AppLinks {
  service: string;
  engine_project: string;
}

export interface FileFilter {
  name: string;
  /** Extensions without the dot, e.g. "mp4"; matched in any letter case. */
  extensions: string[];
}

export interface OpenDialogArgs {
  folder: boolean;
  multiple?: boolean;
  filters?: FileFilter[];
  title?: string;
}

export type ServicePath = "/api/desktop/feedback" | "/api/desktop/event";

/** The service's answer: any status, with its body read as JSON (null when there was none). */
export interface ApiAnswer {
  status: number;
  body: unknown;
}

/** What a check answers when the service offers a newer version. */
export interface UpdateRecord {
  /** The pending update, kept by the host until the program ends. */
  handle: number;
  current_version: string;
  version: string;
  /** Publication date and time (RFC 3339), or null when the release names none. */
  date: string | null;
  /** Release notes with their line breaks; empty when there are none. */
  notes: string;
  /** The whole release manifest as the service sent it. */
  manifest: unknown;
}

/** The arguments of a command that takes none. */
export type NoArgs = Record<string, never>;

interface Command<Args, Answer> {
  args: Args;
  answer: Answer;
}

type Job = { job: string };

export interface Commands {
  run_ffmpeg: Command<{ job: string; program: "ffmpeg" | "ffprobe"; args: string[] }, RunResult>;
  cancel_ffmpeg: Command<Job, null>;
  pause_ffmpeg: Command<Job, null>;
  resume_ffmpeg: Command<Job, null>;
  unique_path: Command<{ dir: string; base: string; ext: string }, string>;
  discard_output: Command<{ path: string }, null>;
  sample_path: Command<{ ext: string }, string>;
  keep_file_date: Command<{ source: string; output: string }, null>;
  ffmpeg_status: Command<NoArgs, EngineStatus>;
  ffmpeg_latest: Command<NoArgs, string>;
  install_ffmpeg: Command<NoArgs, string>;
  api_post: Command<{ path: ServicePath; body: unknown }, ApiAnswer>;
  core_count: Command<NoArgs, number>;
  "dialog.open": Command<OpenDialogArgs, string[]>;
  "opener.open_url": Command<{ url: string }, null>;
  "opener.reveal": Command<{ path: string }, null>;
  "window.set_title": Command<{ title: string }, null>;
  "app.version": Command<NoArgs, string>;
  "app.links": Command<NoArgs, AppLinks>;
  "updater.check": Command<NoArgs, UpdateRecord | null>;
  "updater.download_and_install": Command<{ handle: number }, null>;
  "process.restart": Command<NoArgs, null>;
}

export type CommandName = keyof Commands;
export type ArgsOf<K extends CommandName> = Commands[K]["args"];
export type AnswerOf<K extends CommandName> = Commands[K]["answer"];
