// The settings panel in the real window with the real engine: choices change what the rows will
// become, a picked folder and a typed name ending reach the converted file, the settings survive a
// restart, and the advanced view passes an accessibility check. Each test lists the file it needs
// and picks the view it works in.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { after, before, describe, test } from "node:test";
import { click, launch, root, settle, until } from "./harness.mjs";
import { makeVideo } from "./media.mjs";

const { Key } = createRequire(path.join(root, "web/package.json"))("selenium-webdriver");

describe("the settings panel", () => {
  let app;
  let media;
  let clip;
  let long;
  let outDir;
  before(async () => {
    media = await mkdtemp(path.join(os.tmpdir(), "reelwise-settings-"));
    clip = makeVideo(path.join(media, "clip.mov"), 3);
    long = makeVideo(path.join(media, "long walk.mov"), 30, "640x480");
    outDir = path.join(media, "Exports");
    await mkdir(outDir);
    app = await launch();
    await until(
      () => page("return !!document.querySelector('.settings-column .mode-bar')"),
      "the converter shows",
    );
  });
  after(async () => {
    await app?.close();
    if (media) await rm(media, { recursive: true, force: true });
  });

  const page = (script, ...args) => app.driver.executeScript(script, ...args);
  const find = (css) => app.driver.findElement({ css });
  const settings = () => page("return window.__app.state.get().settings");
  const texts = (css) =>
    page(
      "return [...document.querySelectorAll(arguments[0])].map((node) => node.textContent)",
      css,
    );
  // Clicks the radio button of a group that reads the text.
  const choose = async (scope, text) => {
    const buttons = await app.driver.findElements({ css: `${scope} [role='radio']` });
    for (const button of buttons) if ((await button.getText()) === text) return click(app, button);
    assert.fail(`no choice ${text} in ${scope}`);
  };
  const targets = () => texts(".status-target");
  const estimates = () => texts(".status-estimate");
  // Lists the file, as a drop would, and waits until its row shows what it will become.
  const listed = async (file) => {
    await app.invoke("test.drop", { paths: [file] });
    await until(async () => (await targets()).length === 1, "the row shows its target");
  };
  const section = async (title) => {
    const toggles = await app.driver.findElements({ css: ".section-toggle" });
    for (const toggle of toggles) {
      if ((await toggle.findElement({ css: ".section-title" }).getText()) !== title) continue;
      if ((await toggle.getAttribute("aria-expanded")) !== "true") await click(app, toggle);
      return;
    }
    assert.fail(`no section ${title}`);
  };

  test("a format chosen under Other formats… becomes the rows' target", async () => {
    await listed(clip);
    assert.deepEqual(await targets(), ["MP4"]);
    await click(app, ".other-formats option[value='mkv']");
    await until(async () => (await targets())[0] === "MKV", "the row's target becomes MKV");
    assert.equal((await settings()).formats.video, "mkv");
    assert.deepEqual(await texts(".format-grid [aria-checked='true']"), ["MKV"]);
    await click(app, ".other-formats option[value='avi']");
    await until(async () => (await targets())[0] === "AVI", "the row's target becomes AVI");
    assert.deepEqual(await texts(".format-grid [aria-checked='true']"), []);
    assert.equal(await page("return document.querySelector('.other-formats').value"), "avi");
  });

  test("compressing towards a target size changes the estimates", async () => {
    await page("window.__app.changeSettings({ mode: 'simple', task: 'convert' })");
    await listed(clip);
    await until(async () => (await estimates()).length === 1, "the row shows an estimate");
    const [converting] = await estimates();
    await choose(".simple-view", "Compress");
    await choose(".simple-view", "Target size");
    const field = await find(".compress-mb");
    await field.clear();
    await field.sendKeys("10");
    await until(async () => (await settings()).compressMb === 10, "10 MB is stored");
    await until(async () => (await estimates())[0] !== converting, "the estimate changes");
    assert.deepEqual(await targets(), ["MOV"]);
    assert.equal(
      (await page("return document.querySelector('.btn-primary').textContent")).trim(),
      "Convert",
    );
    assert.deepEqual(await texts(".quick-size[aria-pressed='true']"), ["Discord 10 MB"]);
    await click(app, ".quick-size[aria-pressed='false']");
    await until(async () => (await settings()).compressMb === 16, "a quick size is stored");
    assert.equal(await find(".compress-mb").getAttribute("value"), "16");
  });

  test("a trim typed into the time entries shows as the Part row of the details", async () => {
    await listed(clip);
    await choose(".mode-bar", "Advanced");
    await section("All files");
    const [start, end] = await app.driver.findElements({ css: ".time-entry" });
    await start.sendKeys("0:01", Key.TAB);
    await end.sendKeys("1:2:3:4", Key.TAB);
    await until(async () => (await settings()).trimStart === 1, "the start is stored");
    assert.equal(await end.getAttribute("aria-invalid"), "true");
    assert.equal((await settings()).trimEnd, 0);
    await end.clear();
    await end.sendKeys("0:02", Key.TAB);
    await until(async () => (await settings()).trimEnd === 2, "the end is stored");
    assert.equal(await end.getAttribute("aria-invalid"), "false");
    await until(
      async () => (await texts(".details-rows dt")).includes("Part"),
      "the details show the part kept",
    );
    assert.deepEqual(await texts(".section-caption"), [
      "MP4, quality 23",
      "MP3, 192 kbps",
      "JPG, quality 85",
      "trimmed",
    ]);
  });

  test("a cancelled folder picker changes nothing; a picked folder receives the output with the typed ending", async () => {
    await listed(clip);
    await choose(".mode-bar", "Advanced");
    await section("All files");
    await app.setPicks([]);
    await click(app, ".folder-change");
    await settle(500);
    assert.equal((await settings()).outDir, null);
    assert.deepEqual(await texts(".folder-name"), ["Next to each original"]);

    await app.setPicks([outDir]);
    await click(app, ".folder-change");
    await until(async () => (await settings()).outDir === outDir, "the picked folder is stored");
    assert.deepEqual(await texts(".folder-name"), ["Exports"]);
    assert.equal(await find(".folder-name").getAttribute("title"), outDir);

    const ending = await app.driver.findElement({ xpath: "//label[.='Name ending']" });
    await click(app, ending);
    const field = await app.driver.switchTo().activeElement();
    await field.sendKeys("_e2e/:");
    await until(
      async () => (await settings()).suffix === "_e2e",
      "the ending is stored without the refused characters",
    );
    assert.ok((await texts(".row-hint")).includes("clip.mov is saved as clip_e2e.mp4"));

    await click(app, ".btn-primary");
    const output = path.join(outDir, "clip_e2e.mp4");
    await until(
      () => existsSync(output) && page("return !window.__app.queue.store.get().converting"),
      "the output is written",
      60_000,
    );
    assert.equal(await page("return window.__app.queue.store.get().items[0].state"), "done");
  });

  test("every control is disabled during a run, while the sections still open and close", async () => {
    await listed(long);
    assert.equal(
      await page(
        "return window.__app.queue.store.get().items.filter((item) => item.state === 'ready').length",
      ),
      1,
    );
    await click(app, ".btn-primary");
    await until(() => page("return window.__app.queue.store.get().converting"), "the run starts");
    const enabled =
      await page(`return [...document.querySelectorAll(".settings-column button, .settings-column input, .settings-column select")]
      .filter((control) => !control.disabled && !control.classList.contains("section-toggle"))
      .map((control) => control.outerHTML)`);
    assert.deepEqual(enabled, []);
    await section("Images");
    assert.equal(
      await page(
        "return document.querySelectorAll('.section-toggle')[2].getAttribute('aria-expanded')",
      ),
      "true",
    );
    await page("window.__app.stopRun()");
    await until(() => page("return !window.__app.queue.store.get().converting"), "the run stops");
  });

  test("labels activate their controls and the mode switches by keyboard", async () => {
    await choose(".mode-bar", "Advanced");
    for (const title of ["Videos", "Audio files", "Images", "All files"]) await section(title);
    const labels = await app.driver.findElements({
      css: ".section-content:not([hidden]) label.row-label",
    });
    assert.ok(labels.length >= 12, `${labels.length} labels`);
    for (const label of labels) {
      await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", label);
      await click(app, label);
      const focused = await page(
        "return document.activeElement.closest('.row-setting') === arguments[0].closest('.row-setting') && document.activeElement !== document.body",
        label,
      );
      assert.ok(focused, `the label ${await label.getText()} moves the focus to its control`);
    }
    const mode = await find(".mode-bar [aria-checked='true']");
    await app.ready();
    await mode.sendKeys(Key.ARROW_LEFT);
    await until(async () => (await settings()).mode === "simple", "the arrow key chooses Simple");
    await app.ready();
    await app.driver.switchTo().activeElement().sendKeys(Key.ARROW_RIGHT);
    await until(
      async () => (await settings()).mode === "advanced",
      "the arrow key chooses Advanced",
    );
  });

  test("with the four sections open nothing serious or critical in the panel fails the accessibility check", async () => {
    await choose(".mode-bar", "Advanced");
    for (const title of ["Videos", "Audio files", "Images", "All files"]) await section(title);
    const source = await readFile(path.join(root, "web/node_modules/axe-core/axe.min.js"), "utf8");
    await page(source);
    const violations = await app.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       axe.run(".settings-column", { resultTypes: ["violations"] }).then(
         (result) => done(result.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(" ")) }))),
         (error) => done([{ id: "axe failed", impact: "critical", nodes: [String(error)] }]),
       );`,
    );
    const serious = violations.filter((violation) =>
      ["serious", "critical"].includes(violation.impact),
    );
    assert.deepEqual(serious, []);
  });

  test("the settings are as they were left after a restart, without the trim", async () => {
    await page("window.__app.changeSettings(arguments[0])", {
      mode: "advanced",
      outDir,
      suffix: "_e2e",
      trimStart: 1,
      trimEnd: 2,
    });
    const left = await settings();
    await app.restart();
    await until(
      () => page("return !!document.querySelector('.settings-column .mode-bar')"),
      "the converter shows again",
    );
    assert.deepEqual(await settings(), { ...left, trimStart: 0, trimEnd: 0 });
    assert.deepEqual(await texts(".folder-name"), ["Exports"]);
    await section("All files");
    assert.equal(
      await app.driver
        .findElement({ xpath: "//label[.='Name ending']/following::input[1]" })
        .getAttribute("value"),
      "_e2e",
    );
  });
});
