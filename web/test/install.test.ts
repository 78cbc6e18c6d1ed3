import { afterEach, describe, expect, it, vi } from "vitest";
import {
  installErrorMessage,
  installPercent,
  installProgressText,
  mebibytes,
} from "../src/conversion/install";
import { installFfmpeg } from "../src/host/install";
import type { InstallProgress } from "../src/conversion/engine-host";

const MIB = 1024 * 1024;
const REACH = "Couldn't reach the download server. Check your internet connection and try again.";
const NO_BUILD = "There is no FFmpeg build for this kind of computer yet.";
const DAMAGED = "The download was damaged. Try again.";
const CONTACT =
  "FFmpeg was downloaded but does not run on this computer. Contact us from reelwise.app.";

describe("installErrorMessage", () => {
  it.each([
    [
      "offline: HTTP status 404 Not Found for url (https://reelwise.app/ffmpeg-manifest.json)",
      REACH,
    ],
    ["offline: error sending request for url (https://x/): Could not resolve host: x", REACH],
    [
      "error sending request for url (https://x/a.tar.xz): transfer closed with 5 bytes remaining",
      REACH,
    ],
    ["failed to look up address: DNS error", REACH],
    ["Failed to CONNECT to the proxy", REACH],
    ["no FFmpeg build for linux-x86_64", NO_BUILD],
    ["checksum mismatch for https://x/a.tar.xz", DAMAGED],
    ["ffprobe was downloaded but does not run on this computer", CONTACT],
    ["ffmpeg was downloaded but does not run on this computer", CONTACT],
    ["the FFmpeg archive did not contain the expected files", CONTACT],
    ["No space left on device", "Couldn't install FFmpeg: No space left on device"],
    [
      "HTTP status 404 Not Found for url (https://x/a.zip)",
      "Couldn't install FFmpeg: HTTP status 404 Not Found for url (https://x/a.zip)",
    ],
  ])("%s", (error, message) => {
    expect(installErrorMessage(error, "reelwise.app")).toBe(message);
  });

  it("lets the first matching case decide", () => {
    expect(installErrorMessage("offline: checksum mismatch", "h")).toBe(REACH);
    expect(installErrorMessage("checksum mismatch for https://dns.example/a.zip", "h")).toBe(REACH);
    expect(installErrorMessage("no FFmpeg build, and it does not run", "h")).toBe(NO_BUILD);
    expect(installErrorMessage("checksum mismatch: expected files differ", "h")).toBe(DAMAGED);
  });

  it("matches beginnings only at the start and the run phrases only in their letter case", () => {
    expect(installErrorMessage("the checksum mismatch", "h")).toBe(
      "Couldn't install FFmpeg: the checksum mismatch",
    );
    expect(installErrorMessage("it Does Not Run", "h")).toBe(
      "Couldn't install FFmpeg: it Does Not Run",
    );
    expect(installErrorMessage("Offline: no", "h")).toBe("Couldn't install FFmpeg: Offline: no");
  });

  it("names the service host it is given", () => {
    expect(
      installErrorMessage("ffmpeg was downloaded but does not run on this computer", "example.org"),
    ).toBe("FFmpeg was downloaded but does not run on this computer. Contact us from example.org.");
  });
});

describe("install progress", () => {
  const at = (received: number, total: number, step = "download"): InstallProgress => ({
    received,
    total,
    step,
  });

  it("is 100 per cent while unpacking, the received share while the size is known, else 0", () => {
    expect(installPercent(at(0, 0, "extract"))).toBe(100);
    expect(installPercent(at(50, 200))).toBe(25);
    expect(installPercent(at(200, 200))).toBe(100);
    expect(installPercent(at(5 * MIB, 0))).toBe(0);
  });

  it("reads whole mebibytes, halves up", () => {
    expect(mebibytes(78.4 * MIB)).toBe(78);
    expect(mebibytes(150.2 * MIB)).toBe(150);
    expect(mebibytes(0.5 * MIB)).toBe(1);
    expect(mebibytes(0.49 * MIB)).toBe(0);
  });

  it("says what is happening", () => {
    expect(installProgressText(at(78.4 * MIB, 150.2 * MIB))).toBe("Downloading 78 of 150 MB");
    expect(installProgressText(at(3 * MIB, 0))).toBe("Connecting…");
    expect(installProgressText(at(0, 0, "extract"))).toBe("Installing…");
  });
});

describe("installFfmpeg", () => {
  // A bridge that records what the install operation does, in order, and whose listener the
  // test can call like the host would.
  function fakeBridge(answer: () => Promise<unknown>) {
    const calls: string[] = [];
    let handler: ((payload: unknown) => void) | undefined;
    const bridge = {
      invoke: (name: string) => {
        calls.push(`invoke ${name}`);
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
    };
    vi.stubGlobal("window", { __bridge: bridge });
    return { calls, send: (payload: unknown) => handler?.(payload) };
  }

  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it("listens before the call, forwards progress and resolves with the version", async () => {
    let finish: (version: string) => void = () => {};
    const host = fakeBridge(() => new Promise((resolve) => (finish = resolve)));
    const seen: InstallProgress[] = [];
    const install = installFfmpeg((progress) => seen.push(progress));

    host.send({ received: 10, total: 20, step: "download" });
    host.send({ received: 0, total: 0, step: "extract" });
    finish("7.1");

    await expect(install).resolves.toBe("7.1");
    expect(seen).toEqual([
      { received: 10, total: 20, step: "download" },
      { received: 0, total: 0, step: "extract" },
    ]);
    expect(host.calls).toEqual([
      "listen ffmpeg-install",
      "invoke install_ffmpeg",
      "unlisten ffmpeg-install",
    ]);
    host.send({ received: 1, total: 1, step: "download" });
    expect(seen).toHaveLength(2);
  });

  it("stops listening when the install fails and passes the host's text on", async () => {
    const host = fakeBridge(() =>
      Promise.reject(new Error("checksum mismatch for https://x/a.zip")),
    );
    await expect(installFfmpeg(() => {})).rejects.toThrow("checksum mismatch for https://x/a.zip");
    expect(host.calls.at(-1)).toBe("unlisten ffmpeg-install");
  });
});
