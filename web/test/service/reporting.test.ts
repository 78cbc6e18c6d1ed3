import { afterEach, describe, expect, it } from "vitest";
import type { ApiAnswer, ServicePath } from "../../src/host/commands";
import { applyLanguage } from "../../src/i18n/current";
import { createAppReporting, type ReportingDeps } from "../../src/service/app-reporting";
import {
  canSend,
  feedbackBody,
  sendFeedback,
  thanksText,
  type Feedback,
} from "../../src/service/feedback";
import { systemDetails, type DetailsSource } from "../../src/service/system-details";
import { FIRST_START_KEY } from "../../src/service/usage-events";
import { MemoryStore } from "../app/fake-shell";

interface Sent {
  path: ServicePath;
  body: Record<string, unknown>;
}

// A relay that records every body and answers each with `answer`.
function recordingPost(
  answer: (path: ServicePath) => Promise<ApiAnswer> = async () => ({ status: 200, body: null }),
) {
  const sent: Sent[] = [];
  const post = (path: ServicePath, body: unknown) => {
    sent.push({ path, body: body as Record<string, unknown> });
    return answer(path);
  };
  return { sent, post };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

const FEEDBACK: Feedback = {
  type: "bug_report",
  message: "  It stops at 99 %  \n",
  email: "  ada@example.org ",
  version: "2026.1030.1713",
  system: "Reelwise 2026.1030.1713",
};

afterEach(() => {
  applyLanguage("en");
});

describe("feedback", () => {
  it("is sent trimmed, in the field order of the body, with a blank address as null", async () => {
    const { sent, post } = recordingPost();
    await sendFeedback(post, FEEDBACK, "feedback.example");
    await sendFeedback(
      post,
      { ...FEEDBACK, type: "suggestion", email: "   ", system: "" },
      "feedback.example",
    );
    expect(sent.map(({ path }) => path)).toEqual([
      "/api/desktop/feedback",
      "/api/desktop/feedback",
    ]);
    expect(sent[0].body).toEqual({
      type: "bug_report",
      message: "It stops at 99 %",
      email: "ada@example.org",
      version: "2026.1030.1713",
      system: "Reelwise 2026.1030.1713",
    });
    expect(Object.keys(sent[0].body)).toEqual(["type", "message", "email", "version", "system"]);
    expect(sent[1].body).toMatchObject({ type: "suggestion", email: null, system: "" });
    expect(feedbackBody({ ...FEEDBACK, automatic: true }).automatic).toBe(true);
  });

  it.each([
    [{ status: 422 }, "Write at least 10 characters, and check the email address."],
    [{ status: 429 }, "Too many messages sent. Try again in an hour."],
    [{ status: 500 }, "Sending failed (HTTP 500). Try again later."],
    [{ status: 201 }, "Sending failed (HTTP 201). Try again later."],
    [{ status: 404 }, "Sending failed (HTTP 404). Try again later."],
    [
      { relay: "Could not resolve host: feedback.example" },
      "Couldn't reach feedback.example. Check your internet connection and try again.",
    ],
    [
      {
        relay:
          "Failed to connect to feedback.example port 443 after 3 ms: Couldn't connect to server",
      },
      "Couldn't reach feedback.example. Check your internet connection and try again.",
    ],
    [
      { relay: "Operation too slow. Less than 1 bytes/sec transferred the last 60 seconds" },
      "feedback.example did not answer. Try again later.",
    ],
  ])("answered %j fails with its message", async (answer, message) => {
    const { post } = recordingPost(async () => {
      if ("relay" in answer)
        throw new Error(
          `error sending request for url (https://feedback.example/): ${answer.relay}`,
        );
      return { status: answer.status, body: { detail: "ignored" } };
    });
    await expect(sendFeedback(post, FEEDBACK, "feedback.example")).rejects.toThrow(message);
  });

  it("accepts 200 whatever the body, and says the failure in the current language", async () => {
    await expect(
      sendFeedback(
        recordingPost(async () => ({ status: 200, body: "<html>" })).post,
        FEEDBACK,
        "feedback.example",
      ),
    ).resolves.toBe(undefined);
    applyLanguage("fr");
    const refused = sendFeedback(
      recordingPost(async () => ({ status: 429, body: null })).post,
      FEEDBACK,
      "feedback.example",
    );
    await expect(refused).rejects.toThrow("Trop de messages envoyés. Réessayez dans une heure.");
  });

  it.each([
    ["123456789", false],
    ["   123456789  \n", false],
    ["1234567890", true],
    ["  1234567890  ", true],
    ["👍👍👍👍👍", false],
    ["😀😀😀😀😀😀😀😀😀", false],
    ["😀😀😀😀😀😀😀😀😀😀", true],
    ["🇫🇷🇫🇷🇫🇷🇫🇷🇫🇷 ok!", false],
    ["👩‍👩‍👧‍👦 family ok", true],
    ["e\u0301".repeat(9), false],
    ["e\u0301".repeat(10), true],
  ])("a message %j can be sent: %s", (message, can) => {
    expect(canSend(message)).toBe(can);
  });

  it("thanks with the address replies go to, or without one", () => {
    expect(thanksText(" ada@example.org ")).toBe(
      "Thanks. Every message is read, and replies go to ada@example.org.",
    );
    expect(thanksText("  ")).toBe("Thanks. Every message is read.");
  });
});

describe("system details", () => {
  const source: DetailsSource = {
    appVersion: "2026.1030.1713",
    platform: "linux",
    userAgent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)",
    engineSource: "app",
    engineVersion: "7.1",
    encoders: { h264: "h264_nvenc", hevc: "hevc_nvenc" },
    mode: "compress",
    language: "fr",
  };

  it("are five lines, and a sixth with an error", () => {
    expect(systemDetails(source)).toBe(
      [
        "Reelwise 2026.1030.1713",
        "System: linux, X11; Linux x86_64",
        "FFmpeg 7.1",
        "Hardware encoders: h264_nvenc, hevc_nvenc",
        "Mode: compress, language: fr",
      ].join("\n"),
    );
    expect(systemDetails(source, "MOV to MP4: broken").split("\n")[5]).toBe(
      "Error: MOV to MP4: broken",
    );
  });

  it.each([
    [{ encoders: { h264: null, hevc: null } }, 3, "Hardware encoders: none"],
    [
      { encoders: { h264: null, hevc: "hevc_videotoolbox" } },
      3,
      "Hardware encoders: hevc_videotoolbox",
    ],
    [{ appVersion: "" }, 0, "Reelwise ?"],
    [{ userAgent: "Reelwise" }, 1, "System: linux, "],
    [{ engineSource: null }, 2, ""],
    [{ engineVersion: null }, 2, "FFmpeg ?"],
  ])("with %j line %i reads %j", (change, line, text) => {
    expect(systemDetails({ ...source, ...change }).split("\n")[line]).toBe(text);
  });

  it("stay in English while the window speaks another language", () => {
    applyLanguage("fr");
    const found = { ...source, engineSource: "system" as const, engineVersion: null };
    expect(systemDetails(found, "MOV to MP4: broken").split("\n")).toEqual([
      "Reelwise 2026.1030.1713",
      "System: linux, X11; Linux x86_64",
      "FFmpeg (installed on this computer)",
      "Hardware encoders: h264_nvenc, hevc_nvenc",
      "Mode: compress, language: fr",
      "Error: MOV to MP4: broken",
    ]);
  });
});

describe("app reporting", () => {
  interface Switches {
    usageStats: boolean;
    errorReports: boolean;
  }

  function setup(
    switches: Switches,
    answer?: (path: ServicePath) => Promise<ApiAnswer>,
    version = Promise.resolve<string | null>("2026.1030.1713"),
  ) {
    const { sent, post } = recordingPost(answer);
    const store = new MemoryStore();
    const deps: ReportingDeps = {
      post,
      platform: "linux",
      version,
      store,
      usageStats: () => switches.usageStats,
      errorReports: () => switches.errorReports,
      appVersion: () => "2026.1030.1713",
      systemDetails: () => "Reelwise 2026.1030.1713",
    };
    return {
      sent,
      store,
      reporting: createAppReporting(deps),
      names: () => sent.map(({ body }) => body.name ?? body.message),
    };
  }

  it("sends first_start until the service accepts it, then open at every start", async () => {
    let status = 500;
    const { sent, store, reporting, names } = setup(
      { usageStats: true, errorReports: false },
      async () => ({ status, body: null }),
    );
    reporting.startUp();
    await settle();
    expect(names()).toEqual(["first_start", "open"]);
    expect(store.getItem(FIRST_START_KEY)).toBe(null);
    status = 204;
    reporting.startUp();
    await settle();
    expect(store.getItem(FIRST_START_KEY)).toBe("1");
    reporting.startUp();
    await settle();
    expect(names()).toEqual(["first_start", "open", "first_start", "open", "open"]);
    expect(sent[0]).toEqual({
      path: "/api/desktop/event",
      body: {
        name: "first_start",
        os: "linux",
        version: "2026.1030.1713",
        detail: null,
        error: null,
      },
    });
  });

  it("with usage statistics off sends no event and leaves the first start unrecorded", async () => {
    const switches = { usageStats: false, errorReports: false };
    const { sent, store, reporting, names } = setup(switches);
    reporting.startUp();
    reporting.usageEvent("conversion_failed", "mov>mp4 convert", "MOV to MP4: broken");
    reporting.usageEvent("conversion_complete", "mov>mp4 convert", null);
    await settle();
    expect(sent).toEqual([]);
    expect(store.getItem(FIRST_START_KEY)).toBe(null);

    switches.usageStats = true;
    reporting.startUp();
    await settle();
    expect(names()).toEqual(["first_start", "open"]);
  });

  it("a switch turned off stops an event already on its way", async () => {
    let versionArrives = (_: string | null) => undefined as void;
    const version = new Promise<string | null>((resolve) => (versionArrives = resolve));
    const switches = { usageStats: true, errorReports: false };
    const { sent, reporting } = setup(switches, undefined, version);
    reporting.usageEvent("conversion_complete", "mov>mp4 convert", null);
    switches.usageStats = false;
    versionArrives(null);
    await settle();
    expect(sent).toEqual([]);
  });

  it("carries a null version when the version could not be read, and cuts the error to 500 characters", async () => {
    const { sent, reporting } = setup(
      { usageStats: true, errorReports: false },
      undefined,
      Promise.resolve(null),
    );
    const error = `MOV to MP4: ${"x".repeat(788)}`;
    reporting.usageEvent("conversion_failed", "mov>mp4 convert", error);
    await settle();
    expect(sent[0].body).toEqual({
      name: "conversion_failed",
      os: "linux",
      version: null,
      detail: "mov>mp4 convert",
      error: error.slice(0, 500),
    });
    expect((sent[0].body.error as string).length).toBe(500);
  });

  it("reports each scrubbed error automatically once, whole, while error reports are on", async () => {
    const switches = { usageStats: false, errorReports: false };
    const { sent, reporting } = setup(switches, async () => {
      throw new Error("offline");
    });
    const long = `MOV to MP4: ${"y".repeat(788)}`;
    reporting.errorReport(long);
    expect(sent).toEqual([]);

    switches.errorReports = true;
    for (const error of [long, long, "MKV to MP4: <file>: Invalid data", long])
      reporting.errorReport(error);
    await settle();
    expect(sent.map(({ body }) => body.message)).toEqual([
      `Automatic error report: ${long}`,
      "Automatic error report: MKV to MP4: <file>: Invalid data",
    ]);
    expect(sent[0]).toEqual({
      path: "/api/desktop/feedback",
      body: {
        type: "bug_report",
        message: `Automatic error report: ${long}`,
        email: null,
        version: "2026.1030.1713",
        system: "Reelwise 2026.1030.1713",
        automatic: true,
      },
    });
  });
});
