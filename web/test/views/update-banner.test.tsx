// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Updater } from "../../src/app/shell";
import { createVersionUpdate, type VersionUpdate } from "../../src/app/version-update";
import type { UpdateRecord } from "../../src/host/commands";
import type { UpdateProgress } from "../../src/host/updater";
import type { TextStore } from "../../src/text-store";
import { UpdateBanner } from "../../src/views/bars/update-banner";
import { MemoryStore } from "../app/fake-shell";
import { mount } from "./render";

const record = (version: string, notes = ""): UpdateRecord => ({
  handle: 1,
  current_version: "2026.1.1",
  version,
  date: null,
  notes,
  manifest: {},
});

function updaterOffering(
  found: UpdateRecord | null,
  install?: (p: (m: UpdateProgress) => void) => Promise<void>,
) {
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

// The window's version update with its checks started, as when the converter appears.
function checking(updater: Updater, storage: TextStore = new MemoryStore()): VersionUpdate {
  const versionUpdate = createVersionUpdate(updater, storage);
  versionUpdate.startChecks();
  return versionUpdate;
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
  it("checks 5 seconds after the checks start and every 6 hours; shows nothing without an update", async () => {
    const { updater, calls } = updaterOffering(null);
    const root = mount(<UpdateBanner versionUpdate={checking(updater)} busy={false} />);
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
    const root = mount(<UpdateBanner versionUpdate={checking(updater, storage)} busy={true} />);
    await pass(5_000);
    expect(text(root)).toBe("A new version of Reelwise is available.Update and restart");
    const install = root.querySelector<HTMLButtonElement>(".update-install")!;
    expect([install.disabled, install.title]).toEqual([
      true,
      "Available when the conversions finish",
    ]);
    expect(root.querySelector(".update-notes-toggle")).toBeNull();
    await act(async () => root.querySelector<HTMLButtonElement>(".update-later")!.click());
    expect(text(root)).toBeNull();
    expect(storage.getItem("updateDismissed")).toBe("2026.2.1");

    const again = mount(<UpdateBanner versionUpdate={checking(updater, storage)} busy={false} />);
    await pass(5_000);
    expect(text(again)).toBeNull();
  });

  it("shows the notes on request and the download's per cent, then restarts", async () => {
    let finish = () => undefined as void;
    const { updater, calls } = updaterOffering(
      record("2026.2.1", "Faster.\nSmaller."),
      (onProgress) => {
        onProgress({ event: "start", size: 1000 });
        onProgress({ event: "progress", bytes: 425 });
        return new Promise<void>((resolve) => (finish = resolve));
      },
    );
    const root = mount(<UpdateBanner versionUpdate={checking(updater)} busy={false} />);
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
    const root = mount(<UpdateBanner versionUpdate={checking(updater)} busy={false} />);
    await pass(5_000);
    await act(async () => root.querySelector<HTMLButtonElement>(".update-install")!.click());
    await flush();
    expect(root.querySelector(".update-text")?.textContent).toBe(
      "Update failed: the update's signature does not match",
    );
    expect(root.querySelector(".update-notes-toggle")).toBeNull();
    expect(root.querySelector(".update-install")).not.toBeNull();
  });

  it("drawn again, as after a change of language, keeps the offer and the download without checking again", async () => {
    const { updater, calls } = updaterOffering(record("2026.2.1"), (onProgress) => {
      onProgress({ event: "start", size: 200 });
      onProgress({ event: "progress", bytes: 50 });
      return new Promise<void>(() => undefined);
    });
    const versionUpdate = checking(updater);
    versionUpdate.startChecks();
    const first = mount(<UpdateBanner versionUpdate={versionUpdate} busy={false} />);
    await pass(5_000);
    await act(async () => first.querySelector<HTMLButtonElement>(".update-install")!.click());
    act(() => render(null, first));
    const rebuilt = mount(<UpdateBanner versionUpdate={versionUpdate} busy={false} />);
    expect(rebuilt.querySelector(".update-row .muted")?.textContent).toBe("Downloading 25%");
    await pass(5_000);
    expect(calls).toEqual(["check", "install"]);
  });
});
