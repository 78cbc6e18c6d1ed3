// The engine runs only what the user chose: a script in the page that makes up paths, options or
// filters is refused by the host with a text naming what is at fault, while the files the user
// dropped convert as before, into names that no two runs share.
import assert from "node:assert/strict";
import { existsSync, statSync } from "node:fs";
import { mkdir, mkdtemp, readdir, rm, symlink } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { launch, until } from "./harness.mjs";
import { makeVideo } from "./media.mjs";

const ALWAYS = ["-hide_banner", "-y", "-nostdin", "-progress", "pipe:1", "-nostats"];

let app;
let media;
const page = (script, ...args) => app.driver.executeScript(script, ...args);

before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-grants-"));
  await mkdir(path.join(media, "real"));
  await symlink(path.join(media, "real"), path.join(media, "link"));
  makeVideo(path.join(media, "real", "dropped.mp4"), 1);
  makeVideo(path.join(media, "real", "made up.mp4"), 1);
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

describe("what the engine may read and write", () => {
  test("a dropped file converts as before", async () => {
    await app.invoke("test.drop", { paths: [path.join(media, "real", "dropped.mp4")] });
    await until(
      () =>
        page(
          "return document.querySelectorAll('[role=option]').length === 1 && !document.querySelector('.toolbar .btn-primary').disabled",
        ),
      "the file is listed",
      15_000,
    );
    assert.equal(
      await page("return document.querySelector('.toolbar .btn-primary').textContent"),
      "Convert",
    );
    await page("document.querySelector('.toolbar .btn-primary').click()");
    await until(
      async () =>
        (await page("return document.querySelector('.footer').textContent")) === "1 converted",
      "the conversion finishes",
      120_000,
    );
    const outputs = (await readdir(path.join(media, "real"))).filter(
      (name) => name.startsWith("dropped") && name !== "dropped.mp4",
    );
    assert.equal(outputs.length, 1, outputs.join(", "));
    assert.ok(statSync(path.join(media, "real", outputs[0])).size > 0, "the output was written");
  });

  test("runs with made-up paths, options or filters are refused, each with its reason", async () => {
    const granted = path.join(media, "real", "dropped.mp4");
    const madeUp = path.join(media, "real", "made up.mp4");
    const output = (
      await app.invoke("unique_path", { dir: path.join(media, "real"), base: "out", ext: "mkv" })
    ).value;
    const elsewhere = path.join(media, "elsewhere.mkv");
    const cases = [
      {
        name: "read-back of a file the user never chose",
        args: [...ALWAYS, "-i", "/etc/passwd", "-f", "data", "pipe:1"],
        error: 'could not start ffmpeg: the input "/etc/passwd" is not a file the user chose',
      },
      {
        name: "a write elsewhere",
        args: [...ALWAYS, "-i", granted, "-c:v", "copy", elsewhere],
        error: `could not start ffmpeg: the output "${elsewhere}" is not a path that unique_path handed out`,
      },
      {
        name: "a filter that opens a file",
        args: [...ALWAYS, "-i", granted, "-vf", "movie=/etc/passwd", output],
        error: 'could not start ffmpeg: the filter "movie" is not allowed',
      },
      {
        name: "an upload through tee",
        args: [...ALWAYS, "-i", granted, "-f", "tee", "[f=mp4]http://127.0.0.1:9/upload"],
        error: 'could not start ffmpeg: the value "tee" of the option "-f" is not allowed',
      },
      {
        name: "a part of a file through subfile",
        args: [...ALWAYS, "-i", "subfile,,start,0,end,64,,:/etc/passwd", output],
        error:
          'could not start ffmpeg: the input "subfile,,start,0,end,64,,:/etc/passwd" is not a file the user chose',
      },
      {
        name: "an input the page made up",
        args: [...ALWAYS, "-i", madeUp, output],
        error: `could not start ffmpeg: the input "${madeUp}" is not a file the user chose`,
      },
      {
        name: "an output not handed out",
        args: [...ALWAYS, "-i", granted, path.join(media, "real", "out (7).mkv")],
        error: `could not start ffmpeg: the output "${path.join(media, "real", "out (7).mkv")}" is not a path that unique_path handed out`,
      },
      {
        name: "an option the builder never writes",
        args: [...ALWAYS, "-i", granted, "-filter_complex", "amovie=/etc/passwd", output],
        error: 'could not start ffmpeg: the option "-filter_complex" is not allowed',
      },
    ];
    for (const { name, args, error } of cases) {
      const refused = await app.invoke("run_ffmpeg", {
        job: "e2e-refused",
        program: "ffmpeg",
        args,
      });
      assert.equal(refused.ok, false, name);
      assert.equal(refused.error, error, name);
    }
    const probe = await app.invoke("run_ffmpeg", {
      job: "e2e-refused",
      program: "ffprobe",
      args: [
        "-v",
        "error",
        "-print_format",
        "json",
        "-show_entries",
        "format=duration,size,bit_rate:stream=codec_type,codec_name,width,height,bit_rate",
        madeUp,
      ],
    });
    assert.equal(
      probe.error,
      `could not start ffprobe: the input "${madeUp}" is not a file the user chose`,
    );
    assert.equal(existsSync(elsewhere), false);
  });

  test("two spellings of one folder: two runs side by side get two different names", async () => {
    const source = path.join(media, "real", "dropped.mp4");
    const reserve = async (spelling) =>
      (
        await app.invoke("unique_path", {
          dir: path.join(media, spelling),
          base: "side",
          ext: "mkv",
        })
      ).value;
    const first = await reserve("real");
    const second = await reserve("link");
    assert.equal(first, path.join(media, "real", "side.mkv"));
    assert.equal(second, path.join(media, "link", "side (1).mkv"));
    const results = await app.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const [always, source, outputs] = [arguments[0], arguments[1], arguments[2]];
       Promise.all(outputs.map((output, n) =>
         window.__bridge.invoke("run_ffmpeg", {
           job: "e2e-side-" + n,
           program: "ffmpeg",
           args: [...always, "-i", source, "-c:v", "ffv1", "-level", "3", "-an", output],
         }).then((run) => run.code, (error) => error.message),
       )).then(done);`,
      ALWAYS,
      source,
      [first, second],
    );
    assert.deepEqual(results, [0, 0]);
    const written = (await readdir(path.join(media, "real"))).filter((name) =>
      name.startsWith("side"),
    );
    assert.deepEqual(written.sort(), ["side (1).mkv", "side.mkv"]);
    for (const name of written) assert.ok(statSync(path.join(media, "real", name)).size > 0, name);
  });
});
