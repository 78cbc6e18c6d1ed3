// Talking to the service in the real window, against the stand-in service: start-up events,
// feedback written in the dialog, the events and automatic report of a failed conversion (with
// no name of the user's in them), silence with usage statistics off, the preferences dialog's
// language and engine update, and an accessibility check with each dialog open.
import assert from "node:assert/strict";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { startService } from "../service/start.mjs";
import { serveEngine } from "./engine-archive.mjs";
import { launch, seriousViolations, settle, until } from "./harness.mjs";
import { makeBroken, makeVideo } from "./media.mjs";

// Folder and file names that must never reach the service.
const FOLDER = "Private Holiday Footage";
const ACCEPT = {
  "/api/desktop/feedback": { json: { ok: true } },
  "/api/desktop/event": { status: 204 },
};

let media;
let service;

before(async () => {
  media = path.join(await mkdtemp(path.join(os.tmpdir(), "reelwise-service-")), FOLDER);
  await mkdir(media);
  service = await startService();
});

after(async () => {
  await service?.stop();
  await rm(path.dirname(media), { recursive: true, force: true });
});

// The app on the stand-in service, with the converter showing.
async function start(env = {}) {
  const app = await launch({ env: { REELWISE_SERVICE_URL: service.url, ...env } });
  await until(
    () => app.driver.executeScript("return !!document.querySelector('.converter')"),
    "the converter shows",
  );
  return app;
}

function helpers(app) {
  const page = (script, ...args) => app.driver.executeScript(script, ...args);
  return {
    page,
    text: (selector) =>
      page("return document.querySelector(arguments[0])?.textContent ?? null", selector),
    // Presses the button whose text, title or label is `label`, inside `scope`, once it shows.
    press: (label, scope = "body") =>
      until(
        () =>
          page(
            `const button = [...(document.querySelector(arguments[1])?.querySelectorAll('button') ?? [])]
               .find((b) => b.textContent === arguments[0] || b.title === arguments[0] || b.getAttribute('aria-label') === arguments[0]);
             button?.click();
             return !!button;`,
            label,
            scope,
          ),
        `the button ${label} shows in ${scope}`,
      ),
    // Presses Convert once it can be pressed: the window shows before it knows its engine, and
    // Convert waits for that.
    convert: () =>
      until(
        () =>
          page(`const button = document.querySelector('.toolbar .btn-primary:not(:disabled)');
                button?.click();
                return !!button;`),
        "Convert can be pressed",
      ),
    stored: (key) => page("return localStorage.getItem(arguments[0])", key),
    // Escape as the page hears it, once the open dialog has its keys and focus in place.
    escape: async () => {
      await app.ready();
      await page("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");
    },
    dialogClosed: () =>
      until(
        async () => !(await page("return !!document.querySelector('[aria-modal]')")),
        "the dialog closes",
      ),
  };
}

// A file that fails to convert, converted alone with the requests cleared first; answers once its
// row says so and the service has its event.
async function failOne(app, name) {
  const ui = helpers(app);
  await service.setRoutes(ACCEPT);
  await writeFile(path.join(service.dir, "requests.jsonl"), "");
  const broken = makeBroken(path.join(media, name));
  await app.invoke("test.drop", { paths: [broken] });
  await until(
    () => ui.page("return document.querySelectorAll('[role=option]').length === 1"),
    "the file is listed",
  );
  await ui.convert();
  await until(() => ui.page("return !!document.querySelector('.status-failed')"), "the file fails");
  await until(async () => (await bodies("/api/desktop/event")).length === 1, "the event arrives");
}

const bodies = async (route) =>
  (await service.requests())
    .filter((request) => request.path === route)
    .map((request) => JSON.parse(request.body));

describe("in one window", () => {
  let app;
  let ui;
  before(async () => {
    await service.setRoutes(ACCEPT);
    await writeFile(path.join(service.dir, "requests.jsonl"), "");
    app = await start();
    ui = helpers(app);
  });
  after(() => app?.close());

  test("each start-up counts an open, the first one also a first start that is remembered", async () => {
    await until(async () => (await bodies("/api/desktop/event")).length === 2, "two events arrive");
    const events = await bodies("/api/desktop/event");
    assert.deepEqual(events.map((event) => event.name).sort(), ["first_start", "open"]);
    const version = (await app.invoke("app.version")).value;
    assert.deepEqual(
      events.find((event) => event.name === "open"),
      {
        detail: null,
        error: null,
        name: "open",
        os: "linux",
        version,
      },
    );
    await until(
      async () => (await ui.stored("firstStartSent")) === "1",
      "the first start is remembered",
    );
  });

  test("the feedback dialog passes the accessibility check and sends what was written", async () => {
    await ui.press("Feedback", ".toolbar");
    await until(
      () => ui.page("return document.activeElement?.tagName === 'TEXTAREA'"),
      "the message field has focus",
    );
    await ui.press("Report a bug", ".feedback-dialog");
    await ui.press("See what is sent", ".feedback-dialog");
    assert.deepEqual(await seriousViolations(app), []);

    const message = await app.driver.switchTo().activeElement();
    await message.sendKeys("  The preview freezes after a minute.  ");
    const email = await app.driver.findElement({ css: "#feedback-email" });
    await email.sendKeys("ada@example.org");
    const shown = await ui.text(".feedback-system");
    await ui.press("Send report", ".feedback-dialog");
    await until(
      async () => (await ui.text(".feedback-dialog h2")) === "Report sent",
      "the report is sent",
    );
    assert.equal(
      await ui.text(".feedback-sent p"),
      "Thanks. Every message is read, and replies go to ada@example.org.",
    );
    await until(
      () => ui.page("return document.activeElement?.textContent === 'Close'"),
      "Close has focus",
    );

    const [request] = (await service.requests()).filter(
      (each) => each.path === "/api/desktop/feedback",
    );
    assert.equal(request.headers["content-type"], "application/json");
    const version = (await app.invoke("app.version")).value;
    assert.equal(
      request.body,
      JSON.stringify({
        email: "ada@example.org",
        message: "The preview freezes after a minute.",
        system: shown,
        type: "bug_report",
        version,
      }),
    );
    assert.match(
      shown,
      /^Reelwise .+\nSystem: linux, .+\nFFmpeg \(installed on this computer\)\nHardware encoders: .+\nMode: convert, language: en$/,
    );
    await ui.press("Close", ".feedback-dialog");
    await ui.dialogClosed();
  });

  test("a refused message is told in the dialog and stays editable", async () => {
    await service.setRoutes({ ...ACCEPT, "/api/desktop/feedback": { status: 429 } });
    await ui.press("Feedback", ".toolbar");
    await until(
      () => ui.page("return document.activeElement?.tagName === 'TEXTAREA'"),
      "the message field has focus",
    );
    await (await app.driver.switchTo().activeElement()).sendKeys("Please add an AV1 preset.");
    await ui.press("Send suggestion", ".feedback-dialog");
    await until(async () => (await ui.text(".feedback-error")) !== null, "the refusal shows");
    assert.equal(await ui.text(".feedback-error"), "Too many messages sent. Try again in an hour.");
    assert.equal(
      await ui.page("return document.querySelector('textarea').value"),
      "Please add an AV1 preset.",
    );
    await ui.page(
      "document.querySelector('.modal-backdrop').dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))",
    );
    await ui.dialogClosed();
  });

  test("a failed conversion sends one scrubbed event and one scrubbed automatic report", async () => {
    await ui.press("Settings", ".toolbar");
    await ui.press("Privacy", ".preferences-dialog");
    assert.deepEqual(await seriousViolations(app), []);
    await ui.page("document.querySelectorAll('.switch-row')[1].click()");
    await ui.press("Done", ".preferences-dialog");
    assert.equal(JSON.parse(await ui.stored("prefs")).errorReports, true);

    await service.setRoutes(ACCEPT);
    await writeFile(path.join(service.dir, "requests.jsonl"), "");
    const broken = makeBroken(path.join(media, "Birthday of Ada.mp4"));
    await app.invoke("test.drop", { paths: [broken] });
    await until(
      () => ui.page("return document.querySelectorAll('[role=option]').length === 1"),
      "the file is listed",
    );
    await ui.convert();
    await until(
      () => ui.page("return !!document.querySelector('.status-failed')"),
      "the file fails",
    );
    await until(
      async () => (await bodies("/api/desktop/feedback")).length === 1,
      "the report arrives",
    );
    await until(async () => (await bodies("/api/desktop/event")).length === 1, "the event arrives");

    const [event] = await bodies("/api/desktop/event");
    const [report] = await bodies("/api/desktop/feedback");
    assert.equal(event.name, "conversion_failed");
    assert.equal(event.detail, "mp4>mp4 convert");
    assert.match(event.error, /^MP4 to MP4: /);
    assert.equal(report.automatic, true);
    assert.equal(report.email, null);
    assert.equal(report.message, `Automatic error report: ${event.error}`);
    assert.doesNotMatch(report.system, /Error:/);
    const sent = JSON.stringify(await service.requests());
    for (const name of ["Private", "Holiday", "Footage", "Birthday", "Ada", os.tmpdir()]) {
      assert.ok(!sent.includes(name), `${name} reached the service: ${sent}`);
    }
  });

  test("Report this problem opens a bug report whose details end with the scrubbed error", async () => {
    await failOne(app, "Wedding of Ada.mp4");
    await ui.page(
      "document.querySelector('[role=option]').dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }))",
    );
    await until(
      () => ui.page("return !!document.querySelector('.row-error .link-button')"),
      "the failed row shows its error",
    );
    await ui.page("document.querySelector('.row-error .link-button').click()");
    await ui.press("See what is sent", ".feedback-dialog");
    await until(async () => (await ui.text(".feedback-system")) !== null, "the details show");
    const [event] = await bodies("/api/desktop/event");
    assert.equal(
      await ui.page(
        "return document.querySelector('.feedback-dialog [aria-pressed=true]').textContent",
      ),
      "Report a bug",
    );
    assert.equal((await ui.text(".feedback-system")).split("\n").at(-1), `Error: ${event.error}`);
    await ui.escape();
    await ui.dialogClosed();
  });

  test("each tab passes the accessibility check", async () => {
    await ui.press("Settings", ".toolbar");
    for (const tab of ["General", "Privacy", "About"]) {
      await ui.press(tab, ".preferences-dialog");
      assert.deepEqual(await seriousViolations(app), [], tab);
    }
    await ui.press("Done", ".preferences-dialog");
  });

  test("the language chosen in the dialog redraws every view at once", async () => {
    await failOne(app, "Birthday of Ada.mp4");
    await ui.press("Settings", ".toolbar");
    await ui.page(
      `const select = document.querySelector('#preferences-language');
       select.value = 'hi';
       select.dispatchEvent(new Event('change', { bubbles: true }));`,
    );
    await until(
      async () => (await ui.text("#preferences-title")) === "सेटिंग",
      "the dialog is in Hindi",
    );
    assert.equal(await ui.page("return document.documentElement.lang"), "hi");
    assert.equal(await ui.text("[role=tab][aria-selected=true]"), "सामान्य");
    assert.match(await ui.text(".toolbar"), /^जोड़ें.*फ़ीडबैक/);
    assert.equal(await ui.text(".status-failed"), "विफल");
    assert.deepEqual(await seriousViolations(app), []);
    await ui.page(
      `const select = document.querySelector('#preferences-language');
       select.value = 'system';
       select.dispatchEvent(new Event('change', { bubbles: true }));`,
    );
    await until(
      async () => (await ui.text("#preferences-title")) === "Settings",
      "the dialog is in English again",
    );
    await ui.press("Done", ".preferences-dialog");
  });

  test("the engine line follows the language, while the system details stay in English", async () => {
    const choose = (language) =>
      ui.page(
        `const select = document.querySelector('#preferences-language');
         select.value = arguments[0];
         select.dispatchEvent(new Event('change', { bubbles: true }));`,
        language,
      );
    const engineLine = () => ui.text(".preferences-dialog dt + dd + dt + dd div");
    await ui.press("Settings", ".toolbar");
    await ui.press("About", ".preferences-dialog");
    assert.equal(await engineLine(), "FFmpeg (installed on this computer)");
    await ui.press("General", ".preferences-dialog");
    await choose("fr");
    await until(
      async () => (await ui.text("#preferences-title")) === "Réglages",
      "the dialog is in French",
    );
    await ui.press("À propos", ".preferences-dialog");
    assert.equal(await engineLine(), "FFmpeg (installé sur cet ordinateur)");
    await ui.press("Terminé", ".preferences-dialog");

    await ui.press("Commentaires", ".toolbar");
    await ui.press("Voir ce qui est envoyé", ".feedback-dialog");
    assert.match(
      await ui.text(".feedback-system"),
      /^Reelwise .+\nSystem: linux, .+\nFFmpeg \(installed on this computer\)\nHardware encoders: .+\nMode: convert, language: fr$/,
    );
    await ui.page("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");

    await ui.press("Réglages", ".toolbar");
    await choose("system");
    await until(
      async () => (await ui.text("#preferences-title")) === "Settings",
      "the dialog is in English again",
    );
    await ui.press("About", ".preferences-dialog");
    assert.equal(await engineLine(), "FFmpeg (installed on this computer)");
    await ui.press("Done", ".preferences-dialog");
  });

  test("the engine update link installs the newer engine from the service", async () => {
    await serveEngine(service, "7.0-e2e");
    const installed = await app.invoke("install_ffmpeg");
    assert.equal(installed.ok, true, installed.error);
    await app.restart();
    await until(
      () => ui.page("return !!document.querySelector('.converter')"),
      "the converter shows again",
    );
    await serveEngine(service, "7.1-e2e");
    await ui.press("Settings", ".toolbar");
    await ui.press("About", ".preferences-dialog");
    await until(
      async () => (await ui.text(".engine-update")) === "Update to FFmpeg 7.1-e2e",
      "the link is offered",
    );
    assert.equal(await ui.text(".preferences-dialog dt + dd + dt + dd div"), "FFmpeg 7.0-e2e");
    await ui.press("Update to FFmpeg 7.1-e2e", ".preferences-dialog");
    await until(
      async () => (await ui.text(".preferences-dialog dt + dd + dt + dd div")) === "FFmpeg 7.1-e2e",
      "the new engine is recorded",
      60_000,
    );
    assert.equal(await ui.text(".engine-update"), null);
    assert.equal(
      (await app.invoke("ffmpeg_status")).json,
      JSON.stringify({ source: "app", version: "7.1-e2e" }),
    );
  });
});

describe("names of the user's", () => {
  // Every word here is a marker: none may appear in anything the service records. The folders
  // hold blanks, quotes, brackets and letters of other scripts; the output folder does not exist,
  // so the engine names the whole output path in its error.
  const MARKERS = [
    "Wombatmarker",
    "Ferien",
    "東京",
    "Okapimarker",
    "Jüri",
    "映像",
    "Quokkamarker",
    "Ärger",
    "Numbatmarker",
    "Ausgabe",
  ];
  let app;
  let ui;
  let home;
  before(async () => {
    await service.setRoutes(ACCEPT);
    await writeFile(path.join(service.dir, "requests.jsonl"), "");
    home = await mkdtemp(path.join(os.tmpdir(), "reelwise-names-"));
    app = await start();
    ui = helpers(app);
    // A stored language that is not offered ("de") is taken as the computer's.
    await ui.page(
      "localStorage.setItem('prefs', JSON.stringify({ language: 'de', usageStats: true, errorReports: true }))",
    );
    await app.restart();
    await until(
      () => ui.page("return !!document.querySelector('.converter')"),
      "the converter shows again",
      20_000,
    );
  });
  after(async () => {
    await app?.close();
    await rm(home, { recursive: true, force: true });
  });

  test("reach the service neither in the row's report, the automatic reports nor any event", async () => {
    const folder = path.join(home, "Wombatmarker Ferien 東京 [2024] 'alt' \"neu\"");
    await mkdir(folder);
    const good = makeVideo(path.join(folder, "Okapimarker «Jüri's» (1) 映像.mp4"), 1);
    const broken = makeBroken(path.join(folder, "Quokkamarker Ärger [b] 'x'.mov"));
    await app.setPicks([path.join(home, "Numbatmarker Ausgabe ü (fehlt)")]);
    await ui.page("document.querySelector('.folder-change').click()");
    await until(
      () =>
        ui.page(
          "return document.querySelector('.folder-name')?.textContent.includes('Numbatmarker')",
        ),
      "the missing folder is chosen",
    );

    await app.invoke("test.drop", { paths: [good, broken] });
    await until(
      () => ui.page("return document.querySelectorAll('[role=option]').length === 2"),
      "the files are listed",
    );
    await ui.convert();
    await until(
      () => ui.page("return document.querySelectorAll('.status-failed').length === 2"),
      "both files fail",
      60_000,
    );
    await until(
      async () => (await bodies("/api/desktop/feedback")).length === 2,
      "two automatic reports arrive",
    );
    const failed = async () =>
      (await bodies("/api/desktop/event")).filter((event) => event.name === "conversion_failed");
    await until(async () => (await failed()).length === 2, "two failure events arrive");
    const failures = await failed();
    const automatic = (await bodies("/api/desktop/feedback"))
      .map((report) => report.message)
      .sort();
    assert.deepEqual(
      automatic,
      failures.map((event) => `Automatic error report: ${event.error}`).sort(),
    );
    // The engine named the output path in the missing folder, and the broken source.
    assert.ok(
      failures.some((event) => /^MP4 to MP4: <path>: No such file or directory$/.test(event.error)),
      JSON.stringify(failures),
    );

    // Each row's report, sent from the dialog, carries the error exactly as its automatic report did.
    for (const row of [0, 1]) {
      await ui.page(
        "document.querySelectorAll('[role=option]')[arguments[0]].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }))",
        row,
      );
      await until(
        () => ui.page("return !!document.querySelector('.row-error .link-button')"),
        "the failed row shows its error",
      );
      await ui.page("document.querySelector('.row-error .link-button').click()");
      await until(
        () => ui.page("return document.activeElement?.tagName === 'TEXTAREA'"),
        "the message field has focus",
      );
      await (await app.driver.switchTo().activeElement()).sendKeys("My files do not convert.");
      await ui.press("Send report", ".feedback-dialog");
      await until(
        async () => (await ui.text(".feedback-dialog h2")) === "Report sent",
        "the row's report is sent",
      );
      await ui.press("Close", ".feedback-dialog");
    }
    const sentByRows = (await bodies("/api/desktop/feedback")).filter(
      (report) => !report.automatic,
    );
    assert.deepEqual(
      sentByRows.map((report) => report.system.split("\n").at(-1)).sort(),
      failures.map((event) => `Error: ${event.error}`).sort(),
    );

    await ui.press("Settings", ".toolbar");
    assert.match(
      await ui.page(
        "return document.querySelector('#preferences-language').selectedOptions[0]?.textContent ?? ''",
      ),
      /^Same as this computer \(/,
    );
    await ui.press("Done", ".preferences-dialog");

    const recorded = await service.requests();
    assert.ok(
      recorded.length >= 6,
      "start-up events, two failures, two automatic and two row reports",
    );
    for (const { body } of recorded) {
      const texts = [body, JSON.stringify(JSON.parse(body))];
      for (const word of [...MARKERS, path.basename(home)]) {
        assert.ok(
          !texts.some((text) => text.includes(word)),
          `${word} reached the service: ${body}`,
        );
      }
    }
  });
});

describe("with usage statistics off", () => {
  test("nothing at all reaches the service and the first start stays unrecorded", async () => {
    // The first start is refused, so it is not remembered before the switch goes off.
    await service.setRoutes({ ...ACCEPT, "/api/desktop/event": { status: 500 } });
    const app = await start();
    const ui = helpers(app);
    try {
      await ui.press("Settings", ".toolbar");
      await ui.press("Privacy", ".preferences-dialog");
      await ui.page("document.querySelectorAll('.switch-row')[0].click()");
      await ui.escape();
      await ui.dialogClosed();
      assert.equal(
        await ui.stored("prefs"),
        '{"language":"system","usageStats":false,"errorReports":false}',
      );
      await service.setRoutes(ACCEPT);
      await writeFile(path.join(service.dir, "requests.jsonl"), "");

      await app.restart();
      await until(
        () => ui.page("return !!document.querySelector('.converter')"),
        "the converter shows again",
      );
      const good = makeVideo(path.join(media, "good.mp4"), 1);
      const bad = path.join(media, "bad.mp4");
      await writeFile(bad, Buffer.alloc(4096, 9));
      await app.invoke("test.drop", { paths: [good, bad] });
      await until(
        () => ui.page("return document.querySelectorAll('[role=option]').length === 2"),
        "the files are listed",
      );
      await ui.convert();
      await until(
        () =>
          ui.page("return document.querySelectorAll('.status-done, .status-failed').length === 2"),
        "the run ends",
        60_000,
      );
      await settle(1000);
      assert.deepEqual(await service.requests(), []);
      assert.equal(await ui.stored("firstStartSent"), null);
    } finally {
      await app.close();
    }
  });
});
