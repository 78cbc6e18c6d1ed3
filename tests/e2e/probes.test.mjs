// Probes of dropped files in the real window: as many run at once as the host counts cores, the
// first files first; removing the rows or closing the window ends them and leaves no ffprobe
// behind. The dropped files are named pipes, so each probe waits for as long as the test runs.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, readdir, readFile, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { binary, Key, launch, pressWithCtrl, until } from "./harness.mjs";
import { makeAudio } from "./media.mjs";

let dir;

before(async () => {
  dir = await mkdtemp(path.join(os.tmpdir(), "reelwise-probes-"));
});

after(() => rm(dir, { recursive: true, force: true }));

function pipes(prefix, count) {
  const paths = Array.from({ length: count }, (_, index) =>
    path.join(dir, `${prefix} ${index}.wav`),
  );
  for (const file of paths) execFileSync("mkfifo", [file]);
  return paths;
}

// The files that running ffprobe processes are reading, from their command lines.
async function probing() {
  const found = [];
  for (const pid of (await readdir("/proc")).filter((name) => /^\d+$/.test(name))) {
    const args = await readFile(`/proc/${pid}/cmdline`, "utf8").then(
      (text) => text.split("\0").slice(0, -1),
      () => [],
    );
    if (args[0]?.endsWith("ffprobe") && args.at(-1)?.startsWith(dir)) found.push(args.at(-1));
  }
  return found.sort();
}

function appRunning() {
  try {
    return (
      execFileSync("pgrep", ["-f", "--", `${binary} --automation`], { encoding: "utf8" }).trim() !==
      ""
    );
  } catch {
    return false;
  }
}

async function converterShown(app) {
  await until(
    () => app.driver.executeScript("return !!document.querySelector('.empty-list')"),
    "the converter shows",
    15_000,
  );
}

test("probes run as many at once as the host counts cores, and removing the rows ends them", async () => {
  const app = await launch();
  try {
    await converterShown(app);
    const cores = await app.invoke("core_count");
    assert.deepEqual(cores, { ok: true, value: os.cpus().length, json: String(os.cpus().length) });
    const files = pipes("held", cores.value + 2);
    await app.invoke("test.drop", { paths: files });
    const first = files.slice(0, cores.value).sort();
    await until(
      async () => (await probing()).length === first.length,
      `${first.length} probes run`,
      30_000,
    );
    assert.deepEqual(await probing(), first);

    await app.driver.executeScript("document.querySelector('[role=listbox]').focus()");
    await pressWithCtrl(app, "a");
    await app.driver.actions().sendKeys(Key.DELETE).perform();
    await until(
      () => app.driver.executeScript("return !!document.querySelector('.empty-list')"),
      "the list is empty",
    );
    await until(async () => (await probing()).length === 0, "no ffprobe is left", 15_000);

    // A file dropped after them is probed, and none of the removed ones starts meanwhile.
    const song = makeAudio(path.join(dir, "song.wav"), 1);
    await app.invoke("test.drop", { paths: [song] });
    await until(
      () =>
        app.driver.executeScript(
          "return document.querySelector('[role=option] .cell-number')?.textContent",
        ),
      "the new row shows its length",
      30_000,
    );
    assert.deepEqual(await probing(), []);
  } finally {
    await app.close();
  }
});

test("closing the window while probes run leaves no ffprobe behind", async () => {
  const app = await launch();
  try {
    await converterShown(app);
    await app.invoke("test.drop", { paths: pipes("closing", 3) });
    await until(async () => (await probing()).length > 0, "a probe runs", 30_000);
    await app.driver.close();
    await until(() => !appRunning(), "the app has ended", 15_000);
    assert.deepEqual(await probing(), []);
  } finally {
    await app.close();
  }
});
