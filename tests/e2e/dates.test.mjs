// A converted file keeps the date of its original, set by the host through the real bridge, and
// the host changes the date of no file it did not hand out.
import assert from "node:assert/strict";
import { mkdtemp, rm, stat, utimes, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launch, until } from "./harness.mjs";
import { makeAudio } from "./media.mjs";

let app;
let media;
const page = (script, ...args) => app.driver.executeScript(script, ...args);
const LAST_YEAR = new Date("2025-06-01T10:00:00Z");

before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-dates-"));
  app = await launch();
  await until(
    () => page("return !!document.querySelector('.empty-list')"),
    "the converter shows",
    15_000,
  );
});

after(async () => {
  await app?.close();
  await rm(media, { recursive: true, force: true });
});

test("a converted file has its original's modification time", async () => {
  const source = makeAudio(path.join(media, "walk.wav"), 1);
  await utimes(source, LAST_YEAR, LAST_YEAR);
  await app.invoke("test.drop", { paths: [source] });
  await until(
    () =>
      page(
        "return document.querySelector('[role=option] .cell-status')?.textContent.startsWith('WAV')",
      ),
    "the row has its target",
  );
  // Convert waits until the window knows its engine.
  await until(
    () =>
      page(`const convert = [...document.querySelectorAll('.toolbar button')].find((b) => b.textContent.startsWith('Convert'));
            if (!convert || convert.disabled) return false;
            convert.click();
            return true;`),
    "Convert can be pressed",
  );
  await until(
    async () =>
      (await page("return document.querySelector('.footer').textContent")) === "1 converted",
    "the file is converted",
    60_000,
  );
  assert.deepEqual((await stat(path.join(media, "walk.mp3"))).mtime, LAST_YEAR);
});

test("the host refuses to date a file it did not hand out", async () => {
  const other = path.join(media, "notes.txt");
  await writeFile(other, "mine");
  const before = (await stat(other)).mtimeMs;
  const answer = await app.invoke("keep_file_date", {
    source: path.join(media, "walk.wav"),
    output: other,
  });
  assert.deepEqual(answer, {
    ok: false,
    error: "keep_file_date: the output was not handed out by unique_path",
  });
  assert.equal((await stat(other)).mtimeMs, before);
});

test("the host refuses to take the date of a file the user did not choose", async () => {
  const source = makeAudio(path.join(media, "talk.wav"), 1);
  await app.invoke("test.drop", { paths: [source] });
  const output = (await app.invoke("unique_path", { dir: media, base: "talk", ext: "mp3" })).value;
  const answer = await app.invoke("keep_file_date", { source: "/etc/hostname", output });
  assert.deepEqual(answer, {
    ok: false,
    error: "keep_file_date: the source is not a file the user chose",
  });
});
