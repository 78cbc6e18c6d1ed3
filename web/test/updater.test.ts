import { afterEach, describe, expect, it, vi } from "vitest";
import type { UpdateRecord } from "../src/host/commands";
import { downloadAndInstall, type UpdateProgress } from "../src/host/updater";

const update: UpdateRecord = {
  handle: 3,
  current_version: "2026.1030.1713",
  version: "2026.1215.930",
  date: null,
  notes: "",
  manifest: {},
};

describe("downloadAndInstall", () => {
  // A bridge that records the calls in order and lets the test send events like the host.
  function fakeBridge(answer: () => Promise<unknown>) {
    const calls: string[] = [];
    let handler: ((payload: unknown) => void) | undefined;
    vi.stubGlobal("window", {
      __bridge: {
        invoke: (name: string, args: Record<string, unknown>) => {
          calls.push(`invoke ${name} ${JSON.stringify(args)}`);
          return answer();
        },
        listen: (event: string, listener: (payload: unknown) => void) => {
          calls.push(`listen ${event}`);
          handler = listener;
          return () => {
            calls.push(`unlisten ${event}`);
            handler = undefined;
          };
        },
      },
    });
    return { calls, send: (payload: unknown) => handler?.(payload) };
  }

  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("listens before the call and forwards only this update's messages, in order", async () => {
    let finish: (value: null) => void = () => {};
    const host = fakeBridge(() => new Promise((resolve) => (finish = resolve)));
    const seen: UpdateProgress[] = [];
    const install = downloadAndInstall(update, (progress) => seen.push(progress));

    host.send({ handle: 3, event: "start", size: null });
    host.send({ handle: 2, event: "progress", bytes: 99 });
    host.send({ handle: 3, event: "progress", bytes: 10 });
    host.send({ handle: 3, event: "finish" });
    finish(null);

    await expect(install).resolves.toBeUndefined();
    expect(seen).toEqual([
      { event: "start", size: null },
      { event: "progress", bytes: 10 },
      { event: "finish" },
    ]);
    expect(host.calls).toEqual([
      "listen updater-progress",
      'invoke updater.download_and_install {"handle":3}',
      "unlisten updater-progress",
    ]);
  });

  it("stops listening when the install fails and passes the host's text on", async () => {
    const failure = "the update's signature does not match the downloaded file";
    const host = fakeBridge(() => Promise.reject(new Error(failure)));
    await expect(downloadAndInstall(update, () => {})).rejects.toThrow(failure);
    expect(host.calls.at(-1)).toBe("unlisten updater-progress");
  });
});
