// A shell for the window whose engine, dialogs, folder picker, title and service are under the
// test's control.
import type { Shell } from "../../src/app/shell";
import type { EngineStatus } from "../../src/conversion/engine-host";
import { ScriptedHost, type Scripter } from "../conversion/scripted-host";

export class MemoryStore {
  texts = new Map<string, string>();
  getItem = (key: string) => this.texts.get(key) ?? null;
  setItem = (key: string, value: string) => void this.texts.set(key, value);
}

export interface Fake {
  shell: Shell;
  titles: string[];
  posts: { path: string; body: Record<string, unknown> }[];
  // What the folder picker answers; null is a cancelled picker.
  folder: string | null;
}

// Every post to the service is recorded and answered 200.
export function fakeShell(
  status: () => Promise<EngineStatus>,
  scripter: Scripter,
  picks: string[] = [],
): Fake {
  const fake: Fake = { titles: [], posts: [], folder: null, shell: undefined as unknown as Shell };
  fake.shell = {
    engineHost: new ScriptedHost(scripter),
    storage: new MemoryStore(),
    userAgent: "Mozilla/5.0 (X11; Linux x86_64)",
    coreCount: async () => 2,
    updater: {
      check: async () => null,
      downloadAndInstall: async () => undefined,
      restart: async () => undefined,
    },
    ffmpegStatus: status,
    ffmpegLatest: async () => "7.1",
    installFfmpeg: async (onProgress) => {
      onProgress({ received: 5, total: 10, step: "download" });
      return "7.1";
    },
    appVersion: async () => "2026.1215.930",
    appLinks: async () => ({
      service: "https://service.example",
      engine_project: "https://ffmpeg.org",
    }),
    apiPost: async (path, body) => {
      fake.posts.push({ path, body: body as Record<string, unknown> });
      return { status: 200, body: null };
    },
    openUrl: async () => undefined,
    openFiles: async () => picks,
    pickFolder: async () => fake.folder,
    reveal: async () => undefined,
    setTitle: async (title) => void fake.titles.push(title),
    drawn: async () => undefined,
    onFileDrag: () => () => undefined,
  };
  return fake;
}
