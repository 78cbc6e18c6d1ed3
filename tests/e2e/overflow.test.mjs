// At the window's minimum size, in every language, no text runs out of its box and nothing scrolls
// sideways: on the converter with rows in every state, in both settings views, in both dialogs and
// on the setup screen. A text may be cut with an ellipsis only where its tooltip holds it whole.
import assert from "node:assert/strict";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launch, shown, until } from "./harness.mjs";
import { makeBroken, makeEngineFreePath, makeVideo } from "./media.mjs";

const LANGUAGES = ["en", "fr", "es", "pt", "it", "sv", "id", "hi"];
const MINIMUM = { width: 760, height: 480 };

// Every box whose content is wider than the box, whether the box clips it, scrolls it sideways or
// lets it spill over its neighbours. An ellipsis with the whole text in a tooltip is a shorter
// form, not an overflow.
const OVERFLOWS = `
  const found = [];
  const describe = (element) => element.tagName.toLowerCase() + (element.className ? "." + String(element.className).trim().split(/\\s+/).join(".") : "") + " " + JSON.stringify(element.textContent.trim().slice(0, 40));
  const shortened = (element) => getComputedStyle(element).textOverflow === "ellipsis" && element.closest("[title]") !== null;
  for (const element of document.querySelectorAll("body *")) {
    if (element.closest(".visually-hidden, [hidden], option, svg") || element.getClientRects().length === 0) continue;
    if (getComputedStyle(element).display === "inline") continue;
    if (element.scrollWidth > element.clientWidth + 1 && !shortened(element))
      found.push(describe(element) + " is " + element.scrollWidth + " px wide in " + element.clientWidth + " px");
  }
  return found;`;

let media;
const files = {};
before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-overflow-"));
  files.clip = makeVideo(
    path.join(media, "A holiday in the mountains with the whole family.mp4"),
    1,
  );
  files.long = makeVideo(path.join(media, "long.mov"), 60);
  files.broken = makeBroken(path.join(media, "broken.mp4"));
  files.notes = path.join(media, "notes.txt");
  await writeFile(files.notes, "not media");
  files.bin = makeEngineFreePath(path.join(media, "bin"));
});
after(() => rm(media, { recursive: true, force: true }));

const page = (app, script, ...args) => app.driver.executeScript(script, ...args);

async function toMinimumSize(app) {
  await app.driver.manage().window().setRect(MINIMUM);
  await until(
    async () => (await page(app, "return innerWidth")) <= MINIMUM.width,
    "the window has its minimum width",
  );
}

async function inLanguage(app, language) {
  await page(
    app,
    "return window.__app.changePrefs({ language: arguments[0] })",
    language === "en" ? "system" : language,
  );
  await until(
    () => page(app, "return document.documentElement.lang === arguments[0]", language),
    `the window speaks ${language}`,
  );
}

// The views of the converter, each reached from the one before, with what they showed.
const VIEWS = [
  {
    name: "the list and the simple view",
    show: (app) => page(app, "window.__app.changeSettings({ mode: 'simple', task: 'convert' })"),
  },
  {
    name: "the compress view by size",
    show: (app) =>
      page(
        app,
        "window.__app.changeSettings({ mode: 'simple', task: 'compress', compressBy: 'size' })",
      ),
  },
  {
    name: "the advanced view at quality 31, every section open",
    async show(app) {
      await page(
        app,
        `const { video } = window.__app.state.get().settings;
        window.__app.changeSettings({ mode: "advanced", task: "convert", video: { ...video, format: "mp4", codec: "auto", rate: "quality", crf: 31 } });`,
      );
      await page(
        app,
        `for (const toggle of document.querySelectorAll(".section-toggle"))
        if (toggle.getAttribute("aria-expanded") !== "true") toggle.click();`,
      );
      await until(
        () => page(app, "return !!document.querySelector('.crf-text')"),
        "the quality slider shows",
      );
    },
  },
  ...["general", "privacy", "about"].map((tab) => ({
    name: `the preferences dialog on its ${tab} tab`,
    async show(app) {
      if (tab === "general")
        await page(
          app,
          "window.__app.changeSettings({ mode: 'simple' }); window.__app.openPreferences()",
        );
      await shown(app, `#preferences-tab-${tab}`);
      await page(app, "document.getElementById(arguments[0]).click()", `preferences-tab-${tab}`);
      await shown(app, `#preferences-tab-${tab}[aria-selected=true]`);
    },
  })),
  {
    name: "the feedback dialog",
    async show(app) {
      await page(
        app,
        "window.__app.closePreferences(); window.__app.openFeedback('bug_report', 'MOV to MP4: Invalid data')",
      );
      await shown(app, ".feedback-dialog");
    },
  },
];

test("nothing overflows on the converter and its dialogs in any language at the minimum size", async () => {
  const app = await launch();
  try {
    await shown(app, ".empty-list");
    await toMinimumSize(app);
    await app.invoke("test.drop", { paths: [files.clip, files.broken, files.notes] });
    await until(
      () =>
        page(app, "return document.querySelector('.toolbar .btn-primary:not(:disabled)') !== null"),
      "Convert is ready",
    );
    await page(app, "window.__app.convert()");
    await shown(app, ".status-failed");
    await shown(app, ".row-folder");
    await app.invoke("test.drop", { paths: [files.long] });
    await until(
      () => page(app, "return document.querySelectorAll('.status-estimate').length > 0"),
      "the waiting row shows its estimate",
    );
    // A finished file above its target size: a run gives one only by chance, so the state is set.
    await page(
      app,
      `window.__app.queue.store.update((state) => ({ ...state,
      items: state.items.map((item) => item.state === "done" ? { ...item, overTarget: true } : item) }))`,
    );
    await shown(app, ".status-over");
    await page(app, "window.__app.selectAll()");
    // The name column takes the room the other columns leave.
    const nameWidth = await page(
      app,
      "return document.querySelector('.row .cell-name').getBoundingClientRect().width",
    );
    assert.ok(nameWidth >= 200, `the name column is ${nameWidth} px wide`);

    const overflows = [];
    for (const language of LANGUAGES) {
      await inLanguage(app, language);
      for (const view of VIEWS) {
        await view.show(app);
        for (const overflow of await page(app, OVERFLOWS))
          overflows.push(`${language}, ${view.name}: ${overflow}`);
      }
      await page(app, "window.__app.closeFeedback()");
    }
    assert.deepEqual(overflows, []);
  } finally {
    await app.close();
  }
});

test("nothing overflows on the setup screen in any language at the minimum size", async () => {
  const app = await launch({ env: { PATH: files.bin } });
  try {
    await shown(app, ".setup");
    await toMinimumSize(app);
    const overflows = [];
    for (const language of LANGUAGES) {
      await inLanguage(app, language);
      await shown(app, ".setup");
      for (const overflow of await page(app, OVERFLOWS)) overflows.push(`${language}: ${overflow}`);
    }
    assert.deepEqual(overflows, []);
  } finally {
    await app.close();
  }
});
