// @vitest-environment happy-dom
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createAppWindow } from "../../src/app/window";
import { applyLanguage } from "../../src/i18n/current";
import { WindowRoot } from "../../src/views/root";
import { fakeShell } from "../app/fake-shell";
import { probeJson, type Scripter } from "../conversion/scripted-host";
import { mount } from "./render";

const probed: Scripter = ({ program }) =>
  program === "ffprobe"
    ? { result: { stdout: probeJson({ duration: 10, video: "h264" }) } }
    : { result: {} };

afterEach(() => {
  applyLanguage("en");
  vi.restoreAllMocks();
});

describe("a fault while a view draws", () => {
  it("shows a message in the current language in place of the window, and Try again draws it anew", async () => {
    const win = createAppWindow(
      fakeShell(async () => ({ source: "system", version: null }), probed).shell,
    );
    await win.start();
    await win.addPaths(["/media/holiday.mov"]);
    win.changePrefs({ language: "fr" });
    const root = mount(<WindowRoot win={win} />);
    expect(root.querySelector(".converter")).not.toBeNull();

    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const broken = vi.spyOn(win.feed, "shape").mockImplementation(() => {
      throw new Error("the list's shape is unreadable");
    });
    act(() => win.changeSettings({ suffix: "_small" }));
    expect(root.querySelector(".converter")).toBeNull();
    expect(root.querySelector(".fault h1")?.textContent).toBe("Un problème est survenu");
    expect(root.querySelector(".fault .muted")?.textContent).toMatch(
      /^Reelwise n’a pas pu afficher cet écran\./,
    );
    expect(root.querySelector(".fault-text")?.textContent).toBe("the list's shape is unreadable");
    const retry = root.querySelector<HTMLButtonElement>(".fault button")!;
    expect([retry.textContent, document.activeElement]).toEqual(["Réessayer", retry]);
    expect(logged).toHaveBeenCalled();

    broken.mockRestore();
    act(() => retry.click());
    expect(root.querySelector(".fault")).toBeNull();
    expect(root.querySelector(".converter")?.textContent).toContain("holiday.mov");
    expect(win.state.get().settings.suffix).toBe("_small");
  });
});
