// axe-core in the real window, light and dark, on every screen and dialog: no serious or critical
// violation (text contrast among them), and none of the landmark and heading checks.
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { Key, launch, root, shown, until } from "./harness.mjs";
import { makeBroken, makeEngineFreePath, makeVideo } from "./media.mjs";

// Checks of structure that axe rates moderate but that decide how a screen reader finds its way.
const STRUCTURE = /^(landmark-.*|region|page-has-heading-one|heading-order)$/;
const axeSource = await readFile(path.join(root, "web/node_modules/axe-core/axe.min.js"), "utf8");

async function violations(app) {
  if (!(await app.driver.executeScript("return !!window.axe")))
    await app.driver.executeScript(axeSource);
  const found = await app.driver.executeAsyncScript(
    `const done = arguments[0];
     window.axe.run(document).then(
       (result) => done(result.violations.map(({ id, impact, nodes }) =>
         ({ id, impact, targets: nodes.map((node) => node.target.join(" ") + " " + (node.any[0]?.message ?? "")) }))),
       (error) => done([{ id: "axe failed", impact: "critical", targets: [String(error)] }]));`,
  );
  return found.filter(
    ({ id, impact }) => impact === "serious" || impact === "critical" || STRUCTURE.test(id),
  );
}

let media;
const files = {};
before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-axe-"));
  files.clip = makeVideo(path.join(media, "clip.mp4"), 1);
  files.broken = makeBroken(path.join(media, "broken.mp4"));
  files.notes = path.join(media, "notes.txt");
  await writeFile(files.notes, "not media");
  files.bin = makeEngineFreePath(path.join(media, "bin"));
});
after(() => rm(media, { recursive: true, force: true }));

// The states of the converter, each reached from the one before.
const page = (app, script, ...args) => app.driver.executeScript(script, ...args);
const STATES = [
  { name: "the empty converter", reach: (app) => shown(app, ".empty-list") },
  {
    name: "finished and failed rows, both selected, with the notice bar",
    async reach(app) {
      await app.invoke("test.drop", { paths: [files.clip, files.broken, files.notes] });
      await shown(app, ".notice-bar");
      await until(
        () =>
          page(
            app,
            "return document.querySelector('.toolbar .btn-primary:not(:disabled)') !== null",
          ),
        "Convert is ready",
      );
      await page(app, "window.__app.convert()");
      await shown(app, ".row-folder");
      await shown(app, ".status-failed");
      await page(app, "window.__app.selectAll()");
      await shown(app, ".row-error .link-button");
    },
  },
  {
    name: "the row menu",
    async reach(app) {
      await page(
        app,
        "window.__app.press('f2', false); document.getElementById('file-list').focus()",
      );
      await app.driver.actions().keyDown(Key.SHIFT).sendKeys(Key.F10).keyUp(Key.SHIFT).perform();
      await shown(app, ".row-menu");
    },
  },
  {
    name: "the compress view",
    async reach(app) {
      await app.driver.actions().sendKeys(Key.ESCAPE).perform();
      await page(
        app,
        "window.__app.changeSettings({ mode: 'simple', task: 'compress', compressBy: 'size' })",
      );
      await shown(app, ".simple-view input");
    },
  },
  {
    name: "the advanced view with every section open",
    async reach(app) {
      await page(app, "window.__app.changeSettings({ mode: 'advanced', task: 'convert' })");
      await page(
        app,
        `for (const toggle of document.querySelectorAll(".section-toggle"))
        if (toggle.getAttribute("aria-expanded") !== "true") toggle.click();`,
      );
      await until(
        () =>
          page(
            app,
            "return [...document.querySelectorAll('.section-toggle')].every((t) => t.getAttribute('aria-expanded') === 'true')",
          ),
        "every section is open",
      );
    },
  },
  ...["general", "privacy", "about"].map((tab) => ({
    name: `the preferences dialog on its ${tab} tab`,
    async reach(app) {
      if (tab === "general") await page(app, "window.__app.openPreferences()");
      await shown(app, `#preferences-tab-${tab}`);
      await page(app, "document.getElementById(arguments[0]).click()", `preferences-tab-${tab}`);
      await shown(app, `#preferences-tab-${tab}[aria-selected=true]`);
    },
  })),
  {
    name: "the feedback dialog with the system details shown",
    async reach(app) {
      await page(
        app,
        "window.__app.closePreferences(); window.__app.openFeedback('bug_report', 'MOV to MP4: Invalid data')",
      );
      await shown(app, ".feedback-dialog");
      await page(
        app,
        "[...document.querySelectorAll('.feedback-dialog button')].find((b) => b.getAttribute('aria-expanded') === 'false')?.click()",
      );
    },
  },
];

for (const [scheme, colorScheme] of [
  ["light", 2],
  ["dark", 1],
]) {
  describe(`in the ${scheme} appearance`, () => {
    test("the setup screen passes", async () => {
      const app = await launch({ colorScheme, env: { PATH: files.bin } });
      try {
        await shown(app, ".setup");
        assert.deepEqual(await violations(app), []);
      } finally {
        await app.close();
      }
    });

    test("every state of the converter and its dialogs passes", async () => {
      const app = await launch({ colorScheme });
      try {
        const dark = await page(app, "return matchMedia('(prefers-color-scheme: dark)').matches");
        assert.equal(dark, scheme === "dark");
        for (const state of STATES) {
          await state.reach(app);
          assert.deepEqual(await violations(app), [], state.name);
        }
      } finally {
        await app.close();
      }
    });
  });
}
