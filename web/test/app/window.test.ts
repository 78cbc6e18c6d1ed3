// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import type { Shell } from "../../src/app/shell";
import { createAppWindow, type AppWindow } from "../../src/app/window";
import type { EngineStatus } from "../../src/host/types";
import { applyLanguage } from "../../src/i18n/current";
import { probeJson, ScriptedHost, type Scripter } from "../conversion/scripted-host";

class MemoryStore {
  private texts = new Map<string, string>();
  getItem = (key: string) => this.texts.get(key) ?? null;
  setItem = (key: string, value: string) => void this.texts.set(key, value);
}

interface Fake {
  shell: Shell;
  titles: string[];
  startUps: number;
  // What the folder picker answers; null is a cancelled picker.
  folder: string | null;
}

// A shell whose engine status, dialogs and title are under the test's control.
function fakeShell(status: () => Promise<EngineStatus>, scripter: Scripter, picks: string[] = []): Fake {
  const fake: Fake = { titles: [], startUps: 0, folder: null, shell: undefined as unknown as Shell };
  fake.shell = {
    host: new ScriptedHost(scripter),
    storage: new MemoryStore(),
    reporting: {
      startUp: () => void (fake.startUps += 1),
      usageEvent: () => undefined,
      errorReport: () => undefined,
    },
    userAgent: "Mozilla/5.0 (X11; Linux x86_64)",
    cores: 2,
    ffmpegStatus: status,
    installFfmpeg: async (onProgress) => {
      onProgress({ received: 5, total: 10, step: "download" });
      return "7.1";
    },
    appVersion: async () => "2026.1215.930",
    openFiles: async () => picks,
    pickFolder: async () => fake.folder,
    reveal: async () => undefined,
    setTitle: async (title) => void fake.titles.push(title),
    onFileDrag: () => () => undefined,
  };
  return fake;
}

const probed: Scripter = ({ program }) =>
  program === "ffprobe"
    ? { result: { stdout: probeJson({ duration: 10, size: 5000, video: "h264", width: 640, height: 360 }) } }
    : { result: { code: 1 } };

const states = (win: AppWindow) => win.queue.store.get().items.map((item) => `${item.name}:${item.state}`);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => applyLanguage("en"));

describe("start-up", () => {
  it.each([
    ["an engine the program installed", { source: "app", version: "7.1" }, "ready", "7.1", "FFmpeg 7.1"],
    ["one without a version", { source: "app", version: null }, "ready", null, "FFmpeg ?"],
    ["an engine on the computer", { source: "system", version: null }, "ready", null, "FFmpeg (installed on this computer)"],
    ["no engine", { source: "missing", version: null }, "missing", null, ""],
  ] as const)("with %s", async (_, status, engine, version, description) => {
    const fake = fakeShell(async () => status, probed);
    const win = createAppWindow(fake.shell);
    expect(win.state.get().engine).toBe("checking");
    await win.start();
    await settle();
    const state = win.state.get();
    expect([state.engine, state.engineVersion, state.engineDescription]).toEqual([engine, version, description]);
    expect(state.appVersion).toBe("2026.1215.930");
    expect(fake.startUps).toBe(1);
  });

  it("a failed status shows the setup screen", async () => {
    const win = createAppWindow(fakeShell(() => Promise.reject(new Error("broken")), probed).shell);
    await win.start();
    expect(win.state.get().engine).toBe("missing");
  });

  it("the stored language applies before anything is drawn", () => {
    const fake = fakeShell(async () => ({ source: "system", version: null }), probed);
    fake.shell.storage.setItem("prefs", JSON.stringify({ language: "fr" }));
    expect(createAppWindow(fake.shell).state.get().language).toBe("fr");
  });
});

describe("without an engine", () => {
  it("files added before the install are probed again once it succeeds", async () => {
    let installed = false;
    const scripter: Scripter = (call) => (installed ? probed(call) : { error: "could not start ffprobe" });
    const fake = fakeShell(async () => ({ source: "missing", version: null }), scripter);
    const win = createAppWindow(fake.shell);
    await win.start();
    await win.addPaths(["/media/early.mov"]);
    expect(win.queue.store.get().items[0].probe?.duration).toBe(0);

    installed = true;
    const progress: number[] = [];
    await win.installEngine(({ received }) => progress.push(received));
    await settle();
    const state = win.state.get();
    expect([state.engine, state.engineVersion, state.engineDescription]).toEqual(["ready", "7.1", "FFmpeg 7.1"]);
    expect(progress).toEqual([5]);
    expect(win.queue.store.get().items[0].probe?.duration).toBe(10);
  });

  it("Convert waits for the engine", async () => {
    const fake = fakeShell(async () => ({ source: "missing", version: null }), probed);
    const win = createAppWindow(fake.shell);
    await win.start();
    await win.addPaths(["/media/a.mov"]);
    win.convert();
    expect(win.queue.store.get().converting).toBe(false);
  });
});

describe("the list", () => {
  async function ready(scripter: Scripter = probed, picks: string[] = []) {
    const fake = fakeShell(async () => ({ source: "system", version: null }), scripter, picks);
    const win = createAppWindow(fake.shell);
    await win.start();
    return { win, fake };
  }

  it("adds the open dialog's files; a drop adds its paths and ends the dragging", async () => {
    const { win } = await ready(probed, ["/media/a.mov", "/media/notes.txt"]);
    await win.chooseFiles();
    expect(states(win)).toEqual(["a.mov:ready"]);
    expect(win.queue.store.get().skipped).toBe(1);

    win.onDrag({ type: "enter", paths: ["/media/b.wav"], position: { x: 1, y: 1 } });
    expect(win.state.get().dragging).toBe(true);
    win.onDrag({ type: "drop", paths: ["/media/b.wav", "/media/folder"], position: { x: 1, y: 1 } });
    expect(win.state.get().dragging).toBe(false);
    await settle();
    expect(states(win)).toEqual(["a.mov:ready", "b.wav:ready"]);
    expect(win.queue.store.get().skipped).toBe(1);
  });

  it("Remove takes the selected items out and empties the selection", async () => {
    const { win } = await ready();
    await win.addPaths(["/media/a.mov", "/media/b.mov", "/media/c.mov"]);
    win.press("f1", false);
    win.press("f3", true);
    win.removeSelected();
    expect(states(win)).toEqual(["b.mov:ready"]);
    expect(win.state.get().selection.size).toBe(0);
  });

  it("keys typed into a field stay there; a dialog over the window takes every key", async () => {
    const { win } = await ready();
    await win.addPaths(["/media/a.mov"]);
    win.press("f1", false);
    const field = document.body.appendChild(document.createElement("input"));
    const backspace = (target: EventTarget) => {
      const event = new KeyboardEvent("keydown", { key: "Backspace", bubbles: true, cancelable: true });
      Object.defineProperty(event, "target", { value: target });
      win.onKey(event);
      return event;
    };
    expect(backspace(field).defaultPrevented).toBe(false);
    expect(states(win)).toEqual(["a.mov:ready"]);

    const dialog = document.body.appendChild(document.createElement("div"));
    dialog.setAttribute("aria-modal", "true");
    backspace(document.body);
    expect(states(win)).toEqual(["a.mov:ready"]);
    dialog.remove();

    expect(backspace(document.body).defaultPrevented).toBe(true);
    expect(states(win)).toEqual([]);
    field.remove();
  });

  it("sets the window title only when the whole percentage changes", async () => {
    let finish = () => undefined as void;
    const until = new Promise<void>((resolve) => (finish = resolve));
    const lines = ["out_time_us=1000000", "out_time_us=1200000", "out_time_us=2500000"];
    const scripter: Scripter = (call) => (call.program === "ffprobe" ? probed(call) : { lines, until });
    const { win, fake } = await ready(scripter);
    await win.addPaths(["/media/a.mov"]);
    win.convert();
    await settle();
    await settle();
    expect(fake.titles).toEqual(["Reelwise (0%)", "Reelwise (10%)", "Reelwise (12%)", "Reelwise (25%)"]);
    finish();
    await settle();
    await settle();
    expect(fake.titles.at(-1)).toBe("Reelwise");
  });

  it("a language change keeps the list, the selection and the settings", async () => {
    const { win } = await ready();
    await win.addPaths(["/media/a.mov"]);
    win.press("f1", false);
    win.changeSettings({ suffix: " (small)" });
    win.changePrefs({ language: "hi" });
    const state = win.state.get();
    expect(state.language).toBe("hi");
    expect([...state.selection]).toEqual(["f1"]);
    expect(state.settings.suffix).toBe(" (small)");
    expect(states(win)).toEqual(["a.mov:ready"]);
  });
});

describe("the settings", () => {
  async function ready() {
    const fake = fakeShell(async () => ({ source: "system", version: null }), probed);
    const win = createAppWindow(fake.shell);
    await win.start();
    return { win, fake };
  }

  it("are stored at each change and kept in memory when the store refuses them", async () => {
    const { win, fake } = await ready();
    win.changeSettings({ mode: "advanced", suffix: "_v2" });
    expect(JSON.parse(fake.shell.storage.getItem("settings")!)).toMatchObject({ mode: "advanced", suffix: "_v2" });
    fake.shell.storage.setItem = () => {
      throw new DOMException("quota", "QuotaExceededError");
    };
    win.changeSettings({ keepMetadata: false });
    expect(win.state.get().settings).toMatchObject({ mode: "advanced", suffix: "_v2", keepMetadata: false });
    expect(win.state.get().plan.keepMetadata).toBe(false);
  });

  it("take the output folder from the picker; a cancelled picker changes nothing", async () => {
    const { win, fake } = await ready();
    fake.folder = "/home/me/Exports";
    await win.pickOutputFolder();
    expect(win.state.get().settings.outDir).toBe("/home/me/Exports");
    expect(win.state.get().plan.outDir).toBe("/home/me/Exports");
    fake.folder = null;
    await win.pickOutputFolder();
    expect(win.state.get().settings.outDir).toBe("/home/me/Exports");
  });
});
