import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke } from "../src/host/bridge";

describe("invoke", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  // A bridge that records each call and answers it with `answer`.
  function fakeBridge(answer: unknown) {
    const calls: [string, unknown][] = [];
    vi.stubGlobal("window", {
      __bridge: {
        invoke: async (name: string, args: unknown) => {
          calls.push([name, args]);
          return answer;
        },
        listen: () => () => undefined,
      },
    });
    return calls;
  }

  it("sends a command's name with its arguments, and an empty record to one that takes none", async () => {
    const calls = fakeBridge("/media/clip (1).mp4");
    const path = await invoke("unique_path", { dir: "/media", base: "clip", ext: "mp4" });
    expect(path).toBe("/media/clip (1).mp4");
    await invoke("app.version");
    expect(calls).toEqual([
      ["unique_path", { dir: "/media", base: "clip", ext: "mp4" }],
      ["app.version", {}],
    ]);
  });

  // The compiler checks these lines when it checks the tests; the calls themselves never run.
  it("takes only the host's command names, each with its own arguments and answer", () => {
    const unchecked = () => [
      // @ts-expect-error: a name the host does not have
      invoke("run_fmpeg", { job: "f1", program: "ffmpeg", args: [] }),
      // @ts-expect-error: an argument of the wrong type
      invoke("cancel_ffmpeg", { job: 1 }),
      // @ts-expect-error: an argument left out
      invoke("unique_path", { dir: "/media", base: "clip" }),
      // @ts-expect-error: a program the runner does not start
      invoke("run_ffmpeg", { job: "f1", program: "sh", args: [] }),
      // @ts-expect-error: arguments for a command that takes none
      invoke("core_count", { cores: 2 }),
      // @ts-expect-error: no arguments for a command that needs them
      invoke("opener.reveal"),
    ];
    const answers = (): [Promise<number>, Promise<string[]>] => [
      invoke("core_count"),
      invoke("dialog.open", { folder: true }),
    ];
    expect([typeof unchecked, typeof answers]).toEqual(["function", "function"]);
  });
});
