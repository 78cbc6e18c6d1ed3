// @vitest-environment happy-dom
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Updater } from "../../src/app/shell";
import type { UpdateRecord } from "../../src/host/commands";
import type { UpdateProgress } from "../../src/host/updater";
import { UpdateBanner } from "../../src/views/update-banner";
import { mount } from "./render";

class MemoryStore {
  texts = new Map<string, string>();
  getItem = (key: string) => this.texts.get(key) ?? null;
  setItem = (key: string, value: string) => void this.texts.set(key, value);
}

const record = (version: string, notes = ""): UpdateRecord => ({
  handle: 1,
  current_version: "2026.1.1",
  version,
  date: null,
  notes,
  manifest: {},
});

function updaterOffering(found: UpdateRecord | null, install?: (p: (m: UpdateProgress) => void) => Promise<void>) {
  const calls: string[] = [];
  const updater: Updater = {
    check: async () => {
      calls.push("check");
      return found;
    },
    downloadAndInstall: async (_update, onProgress) => {
      calls.push("install");
      await install?.(onProgress);
    },
    restart: async () => void calls.push("restart"),
  };
  return { updater, calls };
}

// Lets the given time pass on the fake clock, with every render it causes.
const pass = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
const flush = () => pass(0);
const text = (root: HTMLElement) => root.querySelector(".update-banner")?.textContent ?? null;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("update banner", () => {
  it("checks 5 seconds after it appears and every 6 hours; shows nothing without an update", async () => {
    const { updater, calls } = updaterOffering(null);
    const root = mount(<UpdateBanner updater={updater} storage={new MemoryStore()} busy={false} />);
    await pass(4_999);
    expect(calls).toEqual([]);
    await pass(1);
    expect(calls).toEqual(["check"]);
    await pass(21_600_000);
    expect(calls).toEqual(["check", "check"]);
    expect(text(root)).toBeNull();
  });

  it("offers the update, holds it back during a run, and Later keeps it hidden for that version", async () => {
    const storage = new MemoryStore();
    const { updater } = updaterOffering(record("2026.2.1", "  "));
    const root = mount(<UpdateBanner updater={updater} storage={storage} busy={true} />);
    await pass(5_000);
    expect(text(root)).toBe("A new version of Reelwise is available.Update and restart");
    const install = root.querySelector<HTMLButtonElement>(".update-install")!;
    expect([install.disabled, install.title]).toEqual([true, "Available when the conversions finish"]);
    expect(root.querySelector(".update-notes-toggle")).toBeNull();
    await act(async () => root.querySelector<HTMLButtonElement>(".update-later")!.click());
    expect(text(root)).toBeNull();
    expect(storage.getItem("updateDismissed")).toBe("2026.2.1");

    const again = mount(<UpdateBanner updater={updater} storage={storage} busy={false} />);
    await pass(5_000);
    expect(text(again)).toBeNull();
  });

  it("shows the notes on request and the download's per cent, then restarts", async () => {
    let finish = () => undefined as void;
    const { updater, calls } = updaterOffering(record("2026.2.1", "Faster.\nSmaller."), (onProgress) => {
      onProgress({ event: "start", size: 1000 });
      onProgress({ event: "progress", bytes: 425 });
      return new Promise<void>((resolve) => (finish = resolve));
    });
    const root = mount(<UpdateBanner updater={updater} storage={new MemoryStore()} busy={false} />);
    await pass(5_000);
    await act(async () => root.querySelector<HTMLButtonElement>(".update-notes-toggle")!.click());
    expect(root.querySelector(".update-notes")?.textContent).toBe("Faster.\nSmaller.");
    await act(async () => root.querySelector<HTMLButtonElement>(".update-install")!.click());
    expect(root.querySelector(".update-row .muted")?.textContent).toBe("Downloading 43%");
    finish();
    await flush();
    expect(calls).toEqual(["check", "install", "restart"]);
  });

  it("a failed install says why and offers the button again", async () => {
    const { updater } = updaterOffering(record("2026.2.1", "Notes"), async () => {
      throw new Error("the update's signature does not match");
    });
    const root = mount(<UpdateBanner updater={updater} storage={new MemoryStore()} busy={false} />);
    await pass(5_000);
    await act(async () => root.querySelector<HTMLButtonElement>(".update-install")!.click());
    await flush();
    expect(root.querySelector(".update-text")?.textContent).toBe(
      "Update failed: the update's signature does not match",
    );
    expect(root.querySelector(".update-notes-toggle")).toBeNull();
    expect(root.querySelector(".update-install")).not.toBeNull();
  });
});
