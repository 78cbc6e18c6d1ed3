// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { engineLine } from "../../src/app/engine-line";
import { serviceHostOf } from "../../src/app/links";
import { createAppWindow, type AppWindow } from "../../src/app/window";
import { applyLanguage } from "../../src/i18n/current";
import { t } from "../../src/i18n/translate";
import type { EngineStatus } from "../../src/conversion/engine-host";
import { probeJson, type ScriptedHost, type Scripter } from "../conversion/scripted-host";
import { fakeShell } from "./fake-shell";

const probed: Scripter = ({ program }) =>
  program === "ffprobe"
    ? {
        result: {
          stdout: probeJson({ duration: 10, size: 5000, video: "h264", width: 640, height: 360 }),
        },
      }
    : { result: { code: 1 } };

const states = (win: AppWindow) =>
  win.queue.store.get().items.map((item) => `${item.name}:${item.state}`);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  applyLanguage("en");
});

describe("start-up", () => {
  it.each([
    [
      "an engine the program installed",
      { source: "app", version: "7.1" },
      "ready",
      "7.1",
      "FFmpeg 7.1",
    ],
    ["one without a version", { source: "app", version: null }, "ready", null, "FFmpeg ?"],
    [
      "an engine on the computer",
      { source: "system", version: null },
      "ready",
      null,
      "FFmpeg (installed on this computer)",
    ],
    ["no engine", { source: "missing", version: null }, "missing", null, ""],
  ] as const)("with %s", async (_, status, engine, version, description) => {
    const fake = fakeShell(async () => status, probed);
    const win = createAppWindow(fake.shell);
    expect(win.state.get().engine).toBe("checking");
    await win.start();
    await settle();
    const state = win.state.get();
    expect([state.engine, state.engineVersion, engineLine(state, t)]).toEqual([
      engine,
      version,
      description,
    ]);
    expect(state.appVersion).toBe("2026.1215.930");
    expect(fake.posts.filter(({ body }) => body.name === "open")).toHaveLength(1);
  });

  it("checks for a newer version 5 seconds after the engine is ready, once however often it becomes ready", async () => {
    vi.useFakeTimers();
    try {
      const fake = fakeShell(async () => ({ source: "missing", version: null }), probed);
      let checks = 0;
      fake.shell.updater.check = async () => {
        checks += 1;
        return null;
      };
      const win = createAppWindow(fake.shell);
      await win.start();
      await vi.advanceTimersByTimeAsync(10_000);
      expect(checks).toBe(0);
      await win.installEngine(() => undefined);
      await win.installEngine(() => undefined);
      await vi.advanceTimersByTimeAsync(5_000);
      expect(checks).toBe(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it("a failed status shows the setup screen", async () => {
    const win = createAppWindow(fakeShell(() => Promise.reject(new Error("broken")), probed).shell);
    await win.start();
    expect(win.state.get().engine).toBe("missing");
  });

  it.each([
    ["found", { source: "system", version: null }, 10],
    ["missing", { source: "missing", version: null }, 0],
  ] as const)(
    "files added while the engine is looked for are listed at once and probed once it is %s",
    async (_, status, duration) => {
      let answer = (_: EngineStatus) => undefined as void;
      const fake = fakeShell(
        () => new Promise<EngineStatus>((resolve) => (answer = resolve)),
        (call) =>
          status.source === "missing" ? { error: "could not start ffprobe" } : probed(call),
      );
      const win = createAppWindow(fake.shell);
      const starting = win.start();
      const adding = win.addPaths(["/media/early.mov"]);
      await settle();
      expect(states(win)).toEqual(["early.mov:ready"]);
      const host = fake.shell.engineHost as ScriptedHost;
      expect(host.runs.filter(({ program }) => program === "ffprobe")).toEqual([]);
      win.convert();
      expect(win.queue.store.get().converting).toBe(false);

      answer(status);
      await Promise.all([starting, adding]);
      expect(win.queue.store.get().items[0].probe?.duration).toBe(duration);
      expect(host.runs.filter(({ program }) => program === "ffprobe")).toHaveLength(1);
    },
  );

  it("the stored language applies before anything is drawn", () => {
    const fake = fakeShell(async () => ({ source: "system", version: null }), probed);
    fake.shell.storage.setItem("prefs", JSON.stringify({ language: "fr" }));
    expect(createAppWindow(fake.shell).state.get().language).toBe("fr");
  });
});

describe("without an engine", () => {
  it("files added before the install are probed again once it succeeds", async () => {
    let installed = false;
    const scripter: Scripter = (call) =>
      installed ? probed(call) : { error: "could not start ffprobe" };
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
    expect([state.engine, state.engineVersion, engineLine(state, t)]).toEqual([
      "ready",
      "7.1",
      "FFmpeg 7.1",
    ]);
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
    win.onDrag({
      type: "drop",
      paths: ["/media/b.wav", "/media/folder"],
      position: { x: 1, y: 1 },
    });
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
      const event = new KeyboardEvent("keydown", {
        key: "Backspace",
        bubbles: true,
        cancelable: true,
      });
      Object.defineProperty(event, "target", { value: target });
      win.onKey(event);
      return event;
    };
    expect(backspace(field).defaultPrevented).toBe(false);
    expect(states(win)).toEqual(["a.mov:ready"]);

    const dialogs = [
      { open: win.openPreferences, close: win.closePreferences },
      { open: () => win.openFeedback("suggestion"), close: win.closeFeedback },
    ];
    for (const { open, close } of dialogs) {
      open();
      backspace(document.body);
      expect(states(win)).toEqual(["a.mov:ready"]);
      close();
    }

    expect(backspace(document.body).defaultPrevented).toBe(true);
    expect(states(win)).toEqual([]);
    field.remove();
  });

  it("sets the window title only when the whole percentage changes", async () => {
    let finish = () => undefined as void;
    const until = new Promise<void>((resolve) => (finish = resolve));
    const lines = ["out_time_us=1000000", "out_time_us=1200000", "out_time_us=2500000"];
    const scripter: Scripter = (call) =>
      call.program === "ffprobe" ? probed(call) : { lines, until };
    const { win, fake } = await ready(scripter);
    await win.addPaths(["/media/a.mov"]);
    win.convert();
    await settle();
    await settle();
    expect(fake.titles).toEqual([
      "Reelwise (0%)",
      "Reelwise (10%)",
      "Reelwise (12%)",
      "Reelwise (25%)",
    ]);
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
    expect(JSON.parse(fake.shell.storage.getItem("settings")!)).toMatchObject({
      mode: "advanced",
      suffix: "_v2",
    });
    fake.shell.storage.setItem = () => {
      throw new DOMException("quota", "QuotaExceededError");
    };
    win.changeSettings({ keepMetadata: false });
    expect(win.state.get().settings).toMatchObject({
      mode: "advanced",
      suffix: "_v2",
      keepMetadata: false,
    });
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

describe("talking to the service", () => {
  // Every conversion fails with the same message naming the source file.
  const failing: Scripter = (call) =>
    call.program === "ffprobe"
      ? probed(call)
      : {
          result: {
            code: 1,
            stderr_tail: `${call.args[call.args.indexOf("-i") + 1]}: Invalid data found`,
          },
        };
  const until = async (check: () => boolean) => {
    for (let round = 0; round < 50 && !check(); round++) await settle();
  };

  it("a failed run sends one event per file and one automatic report per distinct error, scrubbed", async () => {
    const fake = fakeShell(async () => ({ source: "app", version: "7.1" }), failing);
    const win = createAppWindow(fake.shell);
    await win.start();
    win.changePrefs({ errorReports: true });
    await win.addPaths(["/home/ada/Holiday/beach.mov", "/home/ada/Holiday/party.mov"]);
    win.convert();
    await until(() => !win.queue.store.get().converting);
    await settle();

    const failed = fake.posts.filter(({ body }) => body.name === "conversion_failed");
    const reports = fake.posts.filter(({ body }) => body.automatic === true);
    expect(failed.map(({ body }) => [body.detail, body.error])).toEqual([
      ["mov>mp4 convert", "MOV to MP4: <file>: Invalid data found"],
      ["mov>mp4 convert", "MOV to MP4: <file>: Invalid data found"],
    ]);
    expect(reports).toHaveLength(1);
    expect(reports[0].body.message).toBe(
      "Automatic error report: MOV to MP4: <file>: Invalid data found",
    );
    expect(reports[0].body.system).toBe(
      "Reelwise 2026.1215.930\nSystem: linux, X11; Linux x86_64\nFFmpeg 7.1\nHardware encoders: none\nMode: convert, language: en",
    );
    expect(JSON.stringify(fake.posts)).not.toMatch(/ada|Holiday|beach|party/);
  });

  it("turning usage statistics off stops the events of a run already going", async () => {
    let finish = () => undefined as void;
    const slow = new Promise<void>((resolve) => (finish = resolve));
    const fake = fakeShell(
      async () => ({ source: "system", version: null }),
      (call) => (call.program === "ffprobe" ? probed(call) : { until: slow }),
    );
    const win = createAppWindow(fake.shell);
    await win.start();
    await win.addPaths(["/media/a.mov"]);
    win.convert();
    win.changePrefs({ usageStats: false });
    finish();
    await until(() => !win.queue.store.get().converting);
    await settle();
    expect(fake.posts.map(({ body }) => body.name)).not.toContain("conversion_complete");
    expect(fake.shell.storage.getItem("prefs")).toBe(
      '{"language":"system","usageStats":false,"errorReports":false}',
    );
  });

  it("opens the dialogs, and fills the texts that name the service with its host", async () => {
    const fake = fakeShell(async () => ({ source: "system", version: null }), probed);
    const win = createAppWindow(fake.shell);
    await win.start();
    await settle();
    expect(win.state.get().links).toEqual({
      service: "https://service.example",
      engineProject: "https://ffmpeg.org",
    });
    expect(serviceHostOf(win.state.get().links)).toBe("service.example");
    fake.shell.apiPost = () =>
      Promise.reject(
        new Error("error sending request for url (https://service.example/): connect"),
      );
    await expect(
      win.sendFeedback({
        type: "suggestion",
        message: "More formats, please",
        email: "",
        version: "",
        system: "",
      }),
    ).rejects.toThrow(
      "Couldn't reach service.example. Check your internet connection and try again.",
    );

    win.openFeedback("bug_report", "MOV to MP4: <file>: broken");
    expect(win.state.get().feedback).toEqual({
      type: "bug_report",
      error: "MOV to MP4: <file>: broken",
    });
    expect(win.systemDetails("MOV to MP4: <file>: broken").split("\n").at(-1)).toBe(
      "Error: MOV to MP4: <file>: broken",
    );
    win.closeFeedback();
    win.openPreferences();
    expect([win.state.get().feedback, win.state.get().preferencesOpen]).toEqual([null, true]);
  });
});
