// The engine setup screen in the real window, with no engine on the search path: a damaged
// download is worded for people, a second try installs from the stand-in service, and the
// converter follows without a restart, with the files dropped meanwhile probed.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { startService } from "../service/start.mjs";
import { serveEngine } from "./engine-archive.mjs";
import { launch, seriousViolations, until } from "./harness.mjs";
import { makeEngineFreePath, makeVideo } from "./media.mjs";

const VERSION = "7.1-setup";
let service;
let app;
let folder;

const page = (script, ...args) => app.driver.executeScript(script, ...args);
const text = (selector) =>
  page("return document.querySelector(arguments[0])?.textContent ?? null", selector);
const press = () => page("document.querySelector('.setup-button').click()");

before(async () => {
  folder = await mkdtemp(path.join(os.tmpdir(), "reelwise-setup-"));
  // A search path holding the WebDriver only, so the app finds no engine.
  const bin = makeEngineFreePath(path.join(folder, "bin"));
  service = await startService();
  app = await launch({ env: { REELWISE_SERVICE_URL: service.url, PATH: bin } });
  await until(() => page("return !!document.querySelector('.setup')"), "the setup screen shows");
});

after(async () => {
  await app?.close();
  await service?.stop();
  await rm(folder, { recursive: true, force: true });
});

test("the setup screen explains itself and passes the accessibility check", async () => {
  assert.equal(await text(".setup h1"), "Finish setting up Reelwise");
  assert.equal(await text(".setup-button"), "Download FFmpeg");
  assert.deepEqual(await seriousViolations(app), []);
});

test("a damaged download is worded for people and can be tried again", async () => {
  await serveEngine(service, VERSION, { sha256: "0".repeat(64) });
  await press();
  await until(async () => (await text(".setup-error")) !== null, "the install fails", 60_000);
  assert.equal(await text(".setup-error"), "The download was damaged. Try again.");
  assert.equal(await text(".setup-button"), "Try again");
  const gap = await page(
    `const button = document.querySelector('.setup-button').getBoundingClientRect();
     return document.querySelector('.setup-error').getBoundingClientRect().top - button.bottom;`,
  );
  assert.equal(gap, 12, "the error sits 12 px below the button");
});

test("a file dropped meanwhile is probed once the install succeeds and the converter shows", async () => {
  const clip = makeVideo(path.join(folder, "early.mp4"), 3);
  await app.invoke("test.drop", { paths: [clip] });
  await serveEngine(service, VERSION);
  await press();
  await until(
    () => page("return !!document.querySelector('.install-track')"),
    "the progress shows",
  );
  await until(
    () => page("return !!document.querySelector('.converter')"),
    "the converter shows",
    60_000,
  );
  await until(
    () =>
      page("return document.querySelector('[role=option] .cell-number')?.textContent === '0:03'"),
    "the early file has its duration",
  );
  const status = await app.invoke("ffmpeg_status");
  assert.equal(status.json, JSON.stringify({ source: "app", version: VERSION }));
});
