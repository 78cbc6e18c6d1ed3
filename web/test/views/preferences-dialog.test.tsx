// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { releaseDate, releaseDateText } from "../../src/app/release-date";
import { createAppWindow, type AppWindow } from "../../src/app/window";
import type { EngineStatus } from "../../src/conversion/engine-host";
import { applyLanguage } from "../../src/i18n/current";
import { PreferencesDialog } from "../../src/views/dialogs/preferences-dialog";
import { useStore } from "../../src/views/hooks";
import { fakeShell, type Fake } from "../app/fake-shell";
import { probeJson, type Scripter } from "../conversion/scripted-host";
import { mount } from "./render";

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

const probed: Scripter = ({ program }) =>
  program === "ffprobe"
    ? { result: { stdout: probeJson({ duration: 10, video: "h264" }) } }
    : { result: {} };

function Dialog({ win }: { win: AppWindow }) {
  const state = useStore(win.state);
  return <PreferencesDialog key={state.language} win={win} state={state} />;
}

async function open(
  status: EngineStatus = { source: "app", version: "7.0" },
  change?: (fake: Fake) => void,
) {
  const fake = fakeShell(async () => status, probed);
  // The computer speaks Swedish (below); the interface was set to English.
  fake.shell.storage.setItem("prefs", '{"language":"en"}');
  change?.(fake);
  const win = createAppWindow(fake.shell);
  await win.start();
  win.openPreferences();
  const root = mount(<Dialog win={win} />);
  await settle();
  const button = (label: string) =>
    [...root.querySelectorAll("button")].find((each) => each.textContent === label);
  const tab = async (label: string) => {
    act(() => button(label)!.click());
    await settle();
  };
  return { fake, win, root, button, tab };
}

beforeEach(() =>
  Object.defineProperty(navigator, "languages", { value: ["sv-SE", "en"], configurable: true }),
);

afterEach(() => {
  for (const root of document.body.children) act(() => render(null, root));
  document.body.innerHTML = "";
  applyLanguage("en");
});

describe("preferences dialog", () => {
  it("opens on General, a modal dialog titled Settings with three tabs", async () => {
    const { root, button } = await open();
    const dialog = root.querySelector('[role="dialog"]')!;
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.getElementById(dialog.getAttribute("aria-labelledby")!)?.textContent).toBe(
      "Settings",
    );
    expect(
      [...root.querySelectorAll('[role="tab"]')].map((tab) => [
        tab.textContent,
        tab.getAttribute("aria-selected"),
      ]),
    ).toEqual([
      ["General", "true"],
      ["Privacy", "false"],
      ["About", "false"],
    ]);
    expect(button("Done")).toBeDefined();
  });

  it("offers the computer's language by its own name and applies a choice at once, back on General", async () => {
    const { fake, win, root, tab } = await open();
    const select = () => root.querySelector<HTMLSelectElement>("select")!;
    expect([...select().options].map((option) => option.textContent)).toEqual([
      "Same as this computer (Svenska)",
      "English",
      "Français",
      "Español",
      "Português",
      "Italiano",
      "Svenska",
      "Bahasa Indonesia",
      "हिन्दी",
    ]);
    expect(select().value).toBe("en");
    await tab("About");
    act(() => win.changePrefs({ language: "fr" }));
    await settle();
    expect(root.querySelector('[role="tab"][aria-selected="true"]')?.textContent).toBe("Général");
    act(() => {
      select().value = "hi";
      select().dispatchEvent(new Event("change", { bubbles: true }));
    });
    await settle();
    expect(win.state.get().language).toBe("hi");
    expect(root.querySelector('[role="tab"][aria-selected="true"]')?.textContent).toBe("सामान्य");
    expect(select().options[0].textContent).toMatch(/Svenska/);
    expect(JSON.parse(fake.shell.storage.getItem("prefs")!).language).toBe("hi");
  });

  it("each privacy switch stores the whole record at once; the policy opens under the service", async () => {
    const opened: string[] = [];
    const { fake, root, button, tab } = await open(undefined, (fake) => {
      fake.shell.openUrl = async (url) => void opened.push(url);
    });
    await tab("Privacy");
    const switches = [...root.querySelectorAll<HTMLInputElement>('input[type="checkbox"]')];
    expect(switches.map((each) => each.checked)).toEqual([true, false]);
    act(() => switches[1].click());
    expect(fake.shell.storage.getItem("prefs")).toBe(
      '{"language":"en","usageStats":true,"errorReports":true}',
    );
    act(() => root.querySelector<HTMLElement>(".switch-row .switch-title")!.click());
    expect(fake.shell.storage.getItem("prefs")).toBe(
      '{"language":"en","usageStats":false,"errorReports":true}',
    );
    act(() => button("Read the privacy policy")!.click());
    expect(opened).toEqual(["https://service.example/privacy"]);
  });

  it("About shows the version with its release date and the links of the build", async () => {
    const opened: string[] = [];
    const { root, button, tab } = await open(undefined, (fake) => {
      fake.shell.appVersion = async () => "2026.1030.1713";
      fake.shell.openUrl = async (url) => void opened.push(url);
    });
    await tab("About");
    const rows = [...root.querySelectorAll("dt")].map((term) => [
      term.textContent,
      term.nextElementSibling?.textContent,
    ]);
    expect(rows[0]).toEqual(["Version", "2026.1030.1713released October 30, 2026"]);
    expect(rows[1][0]).toBe("Engine");
    act(() => button("ffmpeg.org")!.click());
    act(() => button("service.example")!.click());
    expect(opened).toEqual(["https://ffmpeg.org/legal.html", "https://service.example"]);
  });

  it.each([
    [
      "an engine found on the computer",
      { source: "system", version: null },
      "7.1",
      "FFmpeg (installed on this computer)",
      false,
    ],
    [
      "the newest engine installed",
      { source: "app", version: " 7.1 " },
      "7.1",
      "FFmpeg  7.1 ",
      false,
    ],
    ["an older engine installed", { source: "app", version: "7.0" }, "7.1", "FFmpeg 7.0", true],
    ["a newer engine installed", { source: "app", version: "7.2" }, "7.1", "FFmpeg 7.2", true],
  ] as const)(
    "with %s the update link shows: %s",
    async (_, status, latest, description, shown) => {
      const { root, tab } = await open(status, (fake) => {
        fake.shell.ffmpegLatest = async () => latest;
      });
      await tab("About");
      expect(root.querySelector("dt + dd + dt + dd div")?.textContent).toBe(description);
      expect(root.querySelector(".engine-update") !== null).toBe(shown);
    },
  );

  it("the update link installs with progress, records the new engine, and says why an install failed", async () => {
    let attempt = 0;
    let progress = (_: number) => undefined as void;
    let finish = () => undefined as void;
    const { win, root, button, tab } = await open({ source: "app", version: "7.0" }, (fake) => {
      fake.shell.installFfmpeg = (onProgress) => {
        attempt += 1;
        if (attempt === 1) return Promise.reject(new Error("checksum mismatch for the archive"));
        progress = (received) => onProgress({ received, total: 200, step: "download" });
        return new Promise((resolve) => (finish = () => resolve("7.1")));
      };
    });
    await tab("About");
    act(() => button("Update to FFmpeg 7.1")!.click());
    await settle();
    expect(root.querySelector(".engine-update-error")?.textContent).toBe(
      "The download was damaged. Try again.",
    );
    act(() => button("Update to FFmpeg 7.1")!.click());
    expect(root.querySelector(".engine-update")?.textContent).toBe("Downloading 0%");
    act(() => progress(101));
    expect(root.querySelector(".engine-update")?.textContent).toBe("Downloading 51%");
    await act(async () => finish());
    await settle();
    expect([win.state.get().engineSource, win.state.get().engineVersion]).toEqual(["app", "7.1"]);
    expect(root.querySelector(".engine-update")).toBeNull();
  });

  it("holds the update link back while a run is going, saying why", async () => {
    let end = () => undefined as void;
    const running = new Promise<void>((resolve) => (end = resolve));
    const { win, root, button, tab } = await open({ source: "app", version: "7.0" }, (fake) => {
      fake.shell.engineHost = new (
        fake.shell.engineHost.constructor as new (s: Scripter) => typeof fake.shell.engineHost
      )((call) => (call.program === "ffprobe" ? probed(call) : { until: running }));
    });
    await win.addPaths(["/media/a.mov"]);
    act(() => win.convert());
    await tab("About");
    expect(button("Update to FFmpeg 7.1")!.disabled).toBe(true);
    expect(root.querySelector(".engine-update span")?.getAttribute("title")).toBe(
      "Available when the conversions finish",
    );
    end();
    await settle();
    await settle();
    expect(button("Update to FFmpeg 7.1")!.disabled).toBe(false);
  });
});

describe("release date", () => {
  it.each([
    ["2026.1030.1713", "en", "UTC", "October 30, 2026"],
    ["2026.1030.1713", "fr", "UTC", "30 octobre 2026"],
    ["2026.1030.2330", "en", "Asia/Kolkata", "October 31, 2026"],
    ["2026.1030.2330", "en", "America/New_York", "October 30, 2026"],
    ["2026.101.5", "en", "UTC", "January 1, 2026"],
  ])("%s in %s and zone %s is %s", (version, language, zone, text) => {
    expect(releaseDateText(releaseDate(version)!, language, zone)).toBe(text);
  });

  it.each(["1.2.3", "", "2026.10.1713", "2026.1030.17130", "v2026.1030.1713"])(
    "%j has none",
    (version) => {
      expect(releaseDate(version)).toBeNull();
    },
  );
});
