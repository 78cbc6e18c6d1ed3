// A run of sound files in the real window: several rows progress at once, Pause holds them and
// says so in the rows, the footer and the title, Resume finishes them.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, readdir, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launch, settle, until } from "./harness.mjs";
import { makeAudio } from "./media.mjs";

let app;
let media;
const page = (script, ...args) => app.driver.executeScript(script, ...args);
const statuses = () =>
  page(
    "return [...document.querySelectorAll('[role=option] .cell-status')].map((cell) => cell.textContent)",
  );
const button = (label) =>
  page(
    "[...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === arguments[0]).click()",
    label,
  );
const windowTitle = () =>
  execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" }).match(
    /"(Reelwise[^"]*)"/,
  )?.[1];

before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-runs-"));
  app = await launch();
  await until(() => page("return !!document.querySelector('.empty-list')"), "the converter shows");
});

after(async () => {
  await app?.close();
  await rm(media, { recursive: true, force: true });
});

test("sound files convert side by side, pause and resume", async () => {
  const { value: cores } = await app.invoke("core_count");
  const files = ["a", "b", "c"].map((name) => makeAudio(path.join(media, `${name}.wav`), 240));
  await app.invoke("test.drop", { paths: files });
  // Every row is probed (its estimate shows) before the run, so no row changes while it is paused.
  await until(
    async () => (await statuses()).every((status) => /^WAV to MP3WAVMP3\u2248/.test(status)),
    "the rows have estimates",
    30_000,
  );
  await button("Convert 3 files");

  const running = Math.min(cores, 3);
  await until(
    async () => (await statuses()).filter((status) => /^\d+%$/.test(status)).length === running,
    `${running} rows progress at once`,
    60_000,
  );
  await button("Pause");
  await until(
    async () => (await statuses()).filter((status) => status.endsWith("Paused")).length === running,
    "the running rows say they are paused",
  );
  assert.match(
    await page("return document.querySelector('.footer').textContent"),
    /^Paused, \d of 3$/,
  );
  await until(() => / · Paused\)$/.test(windowTitle() ?? ""), "the title says paused");
  const held = await statuses();
  await settle(1500);
  assert.deepEqual(await statuses(), held);

  await button("Resume");
  await until(
    async () =>
      (await page("return document.querySelector('.footer').textContent")) === "3 converted",
    "every row finishes",
    180_000,
  );
  assert.deepEqual((await readdir(media)).filter((name) => name.endsWith(".mp3")).sort(), [
    "a.mp3",
    "b.mp3",
    "c.mp3",
  ]);
});
