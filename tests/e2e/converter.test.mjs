// The converter in the real window with the real engine: adding through the open dialog, the
// shortcut and drops, a run with a failure, a collision and a stop, the details panel, the
// keyboard, a language change, and an accessibility check at each stage. Each test lists the
// files it needs; a test that converts does it in a folder of its own, so no output of another
// test is in its way.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { link, mkdir, mkdtemp, readdir, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  dropFiles,
  Key,
  launch,
  pressKeys,
  pressWithCtrl,
  seriousViolations,
  until,
} from "./harness.mjs";
import { makeBroken, makeAudio, makeImage, makeVideo } from "./media.mjs";

let app;
let media;
const files = {};

const page = (script, ...args) => app.driver.executeScript(script, ...args);
const rows = () =>
  page(`return [...document.querySelectorAll('[role="option"]')].map((row) => ({
    name: row.querySelector('.name-text').textContent,
    status: row.querySelector('.cell-status').textContent,
    duration: row.querySelectorAll('.cell-number')[0].textContent,
    selected: row.getAttribute('aria-selected') === 'true',
  }))`);
const text = (selector) =>
  page("return document.querySelector(arguments[0])?.textContent ?? null", selector);
const pressRow = (name, ctrl = false) =>
  page(
    `const row = [...document.querySelectorAll('[role="option"]')].find((r) => r.querySelector('.name-text').textContent === arguments[0]);
     row.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0, ctrlKey: arguments[1] }));`,
    name,
    ctrl,
  );
// The title of the app's window on the display, as the desktop shows it.
const windowTitle = () =>
  execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" }).match(
    /"(Reelwise[^"]*)"/,
  )?.[1];
const statusOf = async (name) => (await rows()).find((row) => row.name === name)?.status;
const selectedNames = async () =>
  (await rows()).filter((row) => row.selected).map((row) => row.name);

const listed = (paths) => dropFiles(app, paths);

// Links of the named files in a new folder of their own, for a test that converts them.
let folders = 0;
async function ownCopies(...names) {
  const folder = path.join(media, `run ${++folders}`);
  await mkdir(folder);
  return Promise.all(
    names.map(async (name) => {
      const copy = path.join(folder, path.basename(files[name]));
      await link(files[name], copy);
      return copy;
    }),
  );
}

const startRun = () => page("document.querySelector('.toolbar .btn-primary').click()");
const pressToolbar = (label) =>
  page(
    "[...document.querySelectorAll('.toolbar button')].find((b) => b.textContent === arguments[0]).click()",
    label,
  );
// The long video is the one still converting: every other row has ended, so Stop cuts only it.
const untilOnlyLongRuns = () =>
  until(
    () =>
      page(`return window.__app.queue.store.get().items.every((item) =>
        item.path.endsWith("long.mov") ? item.state === "running" : item.state === "done" || item.state === "failed")`),
    "the long video runs, the others have ended",
    60_000,
  );
const untilRunEnds = () =>
  until(() => page("return !window.__app.queue.store.get().converting"), "the run ends", 120_000);

before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-converter-"));
  files.clip = makeVideo(path.join(media, "clip.mp4"), 2);
  files.song = makeAudio(path.join(media, "song.wav"), 2);
  files.photo = makeImage(path.join(media, "photo.png"));
  files.long = makeVideo(path.join(media, "long.mov"), 120, "1280x720");
  files.broken = makeBroken(path.join(media, "broken.mp4"));
  files.notes = path.join(media, "notes.txt");
  await writeFile(files.notes, "not media");
  files.folder = path.join(media, "a folder");
  await mkdir(files.folder);
  app = await launch();
  await until(
    () => page("return !!document.querySelector('.empty-list')"),
    "the empty converter shows",
  );
});

after(async () => {
  await app?.close();
  await rm(media, { recursive: true, force: true });
});

describe("the converter", () => {
  test("the empty converter passes the accessibility check", async () => {
    assert.deepEqual(await seriousViolations(app), []);
    assert.equal(await text(".empty-title"), "Drop videos, audio or images");
  });

  test("Ctrl+O adds the dialog's files and tells how many were skipped", async () => {
    await app.setPicks([files.clip, files.song, files.notes]);
    await pressWithCtrl(app, "o");
    await until(async () => (await rows()).length === 2, "two rows show");
    assert.equal(
      await text(".notice-bar"),
      "1 file was skipped: it isn't a video, audio or image file Reelwise can read.",
    );
    await until(
      async () => (await rows()).every((row) => row.duration === "0:02"),
      "the probes fill the rows in",
    );
  });

  test("a drop adds its files; a folder counts as a skipped file; listed files are dropped", async () => {
    await listed([files.clip, files.song]);
    await app.invoke("test.drop", {
      paths: [files.photo, files.folder, files.broken, files.clip, files.long],
    });
    await until(async () => (await rows()).length === 5, "five rows show");
    assert.deepEqual(
      (await rows()).map((row) => row.name),
      ["clip.mp4", "song.wav", "photo.png", "broken.mp4", "long.mov"],
    );
    assert.match(await text(".notice-bar"), /^1 file was skipped/);
    await until(
      async () => (await statusOf("long.mov"))?.startsWith("MOV"),
      "the long video has its target",
    );
    assert.match(await statusOf("clip.mp4"), /^MP4 to MP4MP4MP4≈/);
    assert.equal(await text(".toolbar .btn-primary"), "Convert 5 files");
    await page("document.querySelector('.notice-close').click()");
    await until(async () => (await text(".notice-bar")) === null, "the notice closes");
  });

  test("selection follows presses, Ctrl, Ctrl+A and Escape", async () => {
    await listed([files.clip, files.song, files.photo, files.broken, files.long]);
    await pressRow("song.wav");
    await pressRow("photo.png", true);
    await until(async () => (await selectedNames()).length === 2, "the presses select two rows");
    assert.deepEqual(await selectedNames(), ["song.wav", "photo.png"]);
    assert.equal(await text(".details-note"), "2 files selected, showing the first");
    await pressWithCtrl(app, "a");
    await until(
      async () => (await rows()).every((row) => row.selected),
      "Ctrl+A selects every row",
    );
    await pressKeys(app, Key.ESCAPE);
    await until(
      async () => (await rows()).every((row) => !row.selected),
      "Escape empties the selection",
    );
    assert.equal(await text(".details-note"), "Select a file to see its own result");
  });

  test("a run converts, fails the broken file with the engine's line, and stops in the long one", async () => {
    const copies = await ownCopies("clip", "song", "photo", "broken", "long");
    await listed(copies);
    await startRun();
    await untilOnlyLongRuns();
    await until(
      async () => (await statusOf("long.mov"))?.endsWith("%"),
      "the long video shows its progress",
    );
    assert.match(await text(".footer"), /^Converting 5 of 5$/);
    const disabled = await page(
      "return [...document.querySelectorAll('.toolbar button')].filter((b) => b.disabled).map((b) => b.textContent)",
    );
    assert.deepEqual(disabled, ["Add", "Remove", "Clear finished"]);
    assert.match(windowTitle(), /^Reelwise \(\d+%\)$/);
    assert.deepEqual(await seriousViolations(app), []);

    await pressToolbar("Stop");
    await until(
      async () => (await statusOf("long.mov")) === "Stopped",
      "the long video is stopped",
    );
    assert.deepEqual(
      (await rows()).map((row) => [row.name, row.status.replace(/\d.*$/, "")]),
      [
        ["clip.mp4", ""],
        ["song.wav", ""],
        ["photo.png", ""],
        ["broken.mp4", "Failed"],
        ["long.mov", "Stopped"],
      ],
    );
    assert.equal(await text(".footer"), "3 converted");
    await until(() => windowTitle() === "Reelwise", "the title loses its percentage");
    await until(async () => {
      const names = await readdir(path.dirname(copies[0]));
      return !names.some((name) => name.startsWith("long") && name !== "long.mov");
    }, "the stopped file's partial output is gone");
  });

  test("the failed row shows the engine's last line and the report link when selected", async () => {
    await listed(await ownCopies("broken"));
    await startRun();
    await untilRunEnds();
    await pressRow("broken.mp4");
    await until(
      async () => (await text(".row-error .selectable")) !== null,
      "the failed row shows its error",
    );
    const error = await text(".row-error .selectable");
    assert.match(error, /Invalid data found when processing input/);
    await page("document.querySelector('.row-error .link-button').click()");
    await until(async () => (await text(".feedback-dialog")) !== null, "the feedback dialog opens");
    assert.deepEqual(await selectedNames(), ["broken.mp4"]);
    assert.equal(await text(".feedback-dialog [aria-pressed=true]"), "Report a bug");
    await pressKeys(app, Key.ESCAPE);
    await until(
      async () => (await text(".feedback-dialog")) === null,
      "Escape closes the feedback dialog",
    );
    assert.deepEqual(await selectedNames(), ["broken.mp4"]);
  });

  test("the details panel shows the free name the collision gave", async () => {
    const copies = await ownCopies("clip", "song", "photo");
    await listed(copies);
    await startRun();
    await untilRunEnds();
    await pressRow("clip.mp4");
    await until(
      async () => (await text(".details-name")) !== null,
      "the details show the pressed row",
    );
    assert.equal(await text(".details-name"), "clip (1).mp4");
    assert.equal(await text(".details-folder"), "next to the original");
    assert.match(await text(".details-size"), /^\d+ KBwas \d+ KB, −\d+%Show file$/);
    const names = await readdir(path.dirname(copies[0]));
    assert.ok(
      names.includes("clip (1).mp4") && names.includes("song.mp3") && names.includes("photo.jpg"),
    );
  });

  test("the list works by keyboard", async () => {
    await listed([files.clip, files.song, files.photo, files.broken, files.long]);
    await pressRow("clip.mp4");
    await page("document.querySelector('[role=listbox]').focus()");
    await pressKeys(app, Key.ARROW_DOWN);
    await until(
      async () => (await selectedNames()).join() === "song.wav",
      "the arrow key selects the next row",
    );
    await pressKeys(app, Key.BACK_SPACE);
    await until(async () => (await rows()).length === 4, "Backspace removes the selected row");
  });

  test("a language change redraws every view and keeps the list and the selection", async () => {
    await listed([files.clip, files.photo, files.broken, files.long]);
    await pressRow("broken.mp4");
    await page("window.__app.changePrefs({ language: 'fr' })");
    await until(
      async () => (await text(".toolbar .btn")) === "Ajouter",
      "the toolbar speaks French",
    );
    assert.deepEqual(await selectedNames(), ["broken.mp4"]);
    assert.equal((await rows()).length, 4);
    await page("window.__app.changePrefs({ language: 'system' })");
    await until(
      async () => (await text(".toolbar .btn")) === "Add",
      "the toolbar speaks English again",
    );
  });

  test("a window started in another language shows that language from its first drawing", async () => {
    await page("return window.__app.changePrefs({ language: 'fr' })");
    await app.restart();
    let first = null;
    await until(async () => {
      first = await page("return document.querySelector('.toolbar .btn')?.textContent ?? null");
      return first !== null;
    }, "the converter shows again");
    assert.equal(first, "Ajouter");
    assert.equal(await page("return document.documentElement.lang"), "fr");
  });

  test("Clear finished takes the done items out of the list and the selection", async () => {
    await listed(await ownCopies("clip", "photo", "broken", "long"));
    await startRun();
    await untilOnlyLongRuns();
    await until(
      async () => (await statusOf("long.mov"))?.endsWith("%"),
      "the long video shows its progress",
    );
    await pressToolbar("Stop");
    await untilRunEnds();
    await pressWithCtrl(app, "a");
    await until(
      async () => (await rows()).every((row) => row.selected),
      "Ctrl+A selects every row",
    );
    await pressToolbar("Clear finished");
    assert.deepEqual(
      (await rows()).map((row) => [row.name, row.selected]),
      [
        ["broken.mp4", true],
        ["long.mov", true],
      ],
    );
    assert.equal(await text(".footer"), "");
  });

  test("a long list draws the rows in view, scrolls to its end and follows the keyboard there", async () => {
    await listed([files.clip, files.song]);
    const many = Array.from({ length: 3000 }, (_, i) => path.join(media, `missing ${i}.mp4`));
    await page("window.__app.addPaths(arguments[0])", many);
    await until(
      () =>
        page(
          "return document.querySelector('[role=option]')?.getAttribute('aria-setsize') === '3002'",
        ),
      "the list holds every file",
    );
    assert.ok((await rows()).length < 100, "only the rows near the view are drawn");

    // The row that shows a point of the scroller, as the user sees it.
    const shownAt = (y) =>
      page(
        `const box = document.querySelector('.rows').getBoundingClientRect();
         return document.elementFromPoint(box.left + 60, box.top + arguments[0])?.closest('[role=option]')?.getAttribute('aria-posinset') ?? null;`,
        y,
      );
    await page("const list = document.querySelector('.rows'); list.scrollTop = list.scrollHeight");
    const height = await page("return document.querySelector('.rows').clientHeight");
    await until(
      async () => (await shownAt(height - 18)) === "3002",
      "the last row shows at the bottom",
    );

    await pressRow("missing 2999.mp4");
    await page("document.querySelector('.rows').scrollTop = 0");
    await until(async () => (await shownAt(10)) === "1", "the top of the list shows");
    await page("document.querySelector('[role=listbox]').focus()");
    await pressKeys(app, Key.ARROW_UP);
    await until(
      async () => (await selectedNames()).join() === "missing 2998.mp4",
      "the arrow key selects the row above the pressed one",
    );
    const active = await page(
      "return document.querySelector('[role=listbox]').getAttribute('aria-activedescendant')",
    );
    await until(
      () =>
        page(
          `const row = document.getElementById(arguments[0]).getBoundingClientRect();
           const box = document.querySelector('.rows').getBoundingClientRect();
           return row.top >= box.top && row.bottom <= box.bottom;`,
          active,
        ),
      "the keyboard's row comes into view",
    );
    assert.deepEqual(await seriousViolations(app), []);
  });
});
