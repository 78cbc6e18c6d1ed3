// Saves screenshots of the real window in the states people see most, for a person to look at:
// node tests/e2e/screenshots.mjs OUTPUT_FOLDER (on a display; scripts/screenshots.sh sets one up).
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { Key, launch, until } from "./harness.mjs";
import { makeAudio, makeEngineFreePath, makeImage, makeVideo } from "./media.mjs";

const out = path.resolve(process.argv[2] ?? "build/screenshots");
await mkdir(out, { recursive: true });
const media = await mkdtemp(path.join(os.tmpdir(), "reelwise-shots-"));

// Waits until the page has drawn what it holds: its fonts are loaded, two frames have been painted
// since, and two pictures taken one after the other are the same (no transition or late paint is
// under way); then saves the last one.
async function save(app, name) {
  await app.ready();
  await app.driver.executeAsyncScript(`const done = arguments[0];
    document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done())));`);
  let picture = await app.driver.takeScreenshot();
  for (let tries = 0; tries < 50; tries++) {
    const again = await app.driver.takeScreenshot();
    if (again === picture) break;
    picture = again;
  }
  await writeFile(path.join(out, `${name}.png`), picture, "base64");
  console.log(`saved ${name}.png`);
}

const page = (app, script, ...args) => app.driver.executeScript(script, ...args);

// Languages shot besides English: the two with the longest and the least Latin texts, and one
// more that can be swapped for any other code to check its texts fit.
const languages = (process.env.REELWISE_SHOT_LANGUAGES ?? "fr,hi,es").split(",");

// A search path with the WebDriver and no engine on it, so the app finds no engine.
const noEngine = makeEngineFreePath(path.join(media, "bin"));

const files = {
  long: makeVideo(path.join(media, "Holiday in the mountains.mov"), 40, "1280x720"),
  clip: makeVideo(path.join(media, "interview.mp4"), 3),
  song: makeAudio(path.join(media, "voice memo.wav"), 4),
  photo: makeImage(path.join(media, "photo.png")),
  notes: path.join(media, "notes.txt"),
};
await writeFile(files.notes, "not media");

// The settings column's simple and advanced views, the advanced one with every section open and
// shown from its top and its end.
async function shootPanel(app, tag) {
  const change = (fields) => page(app, "window.__app.changeSettings(arguments[0])", fields);
  await change({ mode: "simple", task: "convert" });
  await save(app, `panel-simple-${tag}`);
  await change({ task: "compress", compressBy: "size" });
  await save(app, `panel-compress-${tag}`);
  await change({ mode: "advanced", task: "convert" });
  await page(
    app,
    `for (const toggle of document.querySelectorAll(".section-toggle"))
    if (toggle.getAttribute("aria-expanded") !== "true") toggle.click();`,
  );
  await save(app, `panel-advanced-${tag}`);
  await page(
    app,
    "const view = document.querySelector('.settings-view'); view.scrollTop = view.scrollHeight;",
  );
  await save(app, `panel-advanced-end-${tag}`);
  await change({ mode: "simple" });
}

// Both dialogs, every tab, in the language the window shows.
async function shootDialogs(app, suffix) {
  const error = "MOV to MP4: <file>: Invalid data found when processing input";
  await page(app, "window.__app.openFeedback('bug_report', arguments[0])", error);
  await until(
    () => page(app, "return !!document.querySelector('.feedback-dialog')"),
    "the feedback dialog shows",
  );
  await page(app, "document.querySelector('.feedback-details .link-button').click()");
  await save(app, `feedback-${suffix}`);
  await page(app, "window.__app.closeFeedback()");
  await page(app, "window.__app.openPreferences()");
  await until(
    () => page(app, "return !!document.querySelector('.preferences-dialog')"),
    "the preferences dialog shows",
  );
  for (const [index, tab] of ["general", "privacy", "about"].entries()) {
    await page(
      app,
      "document.querySelectorAll('.preferences-tabs [role=tab]')[arguments[0]].click()",
      index,
    );
    await save(app, `preferences-${tab}-${suffix}`);
  }
  await page(app, "window.__app.closePreferences()");
}

// The menu of the first row, opened from the keyboard.
async function shootRowMenu(app, suffix) {
  await page(app, "document.getElementById('file-list').focus()");
  await app.driver.actions().keyDown(Key.SHIFT).sendKeys(Key.F10).keyUp(Key.SHIFT).perform();
  await until(
    () => page(app, "return !!document.querySelector('.row-menu')"),
    "the row menu shows",
  );
  await save(app, `row-menu-${suffix}`);
  await app.driver.actions().sendKeys(Key.ESCAPE).perform();
  await until(
    () => page(app, "return !document.querySelector('.row-menu')"),
    "the row menu closes",
  );
}

// The window at its minimum size, every row selected (a failure's line shows) and a finished file
// marked above its target size, with the simple and the advanced view, in English and in the
// languages shot.
async function shootNarrow(app, suffix) {
  await app.driver.manage().window().setRect({ width: 760, height: 480 });
  await until(
    async () => (await page(app, "return innerWidth")) <= 760,
    "the window is at its minimum width",
  );
  await page(
    app,
    `window.__app.queue.store.update((state) => ({ ...state,
    items: state.items.map((item, index) => item.state === "done" && index === 0 ? { ...item, overTarget: true } : item) }))`,
  );
  await page(app, "window.__app.selectAll()");
  for (const language of ["en", ...(suffix === "light" ? languages : [])]) {
    await page(app, "return window.__app.changePrefs({ language: arguments[0] })", language);
    await page(app, "window.__app.changeSettings({ mode: 'simple', task: 'convert' })");
    await save(app, `narrow-${language}-${suffix}`);
    const { video } = await page(app, "return window.__app.state.get().settings");
    await page(app, "window.__app.changeSettings(arguments[0])", {
      mode: "advanced",
      video: { ...video, crf: 31 },
    });
    await page(
      app,
      `for (const toggle of document.querySelectorAll(".section-toggle"))
      if (toggle.getAttribute("aria-expanded") !== "true") toggle.click();`,
    );
    await save(app, `narrow-advanced-${language}-${suffix}`);
  }
  await page(
    app,
    "window.__app.changeSettings({ mode: 'simple' }); return window.__app.changePrefs({ language: 'system' })",
  );
}

// The message that takes the window's place when a view fails to draw: the file list is made to
// fail, then drawn again with Try again.
async function shootFault(app, suffix) {
  await page(
    app,
    `const feed = window.__app.feed;
    const shape = feed.shape;
    window.__heal = () => (feed.shape = shape);
    feed.shape = () => { throw new Error("TypeError: Cannot read properties of undefined (reading 'items')"); };
    window.__app.changeSettings({});`,
  );
  await until(
    () => page(app, "return !!document.querySelector('.fault')"),
    "the fault screen shows",
  );
  await save(app, `fault-${suffix}`);
  await page(app, "window.__heal(); document.querySelector('.fault button').click()");
  await until(
    () => page(app, "return !!document.querySelector('.converter')"),
    "the converter is back",
  );
}

// The window keeps GTK's OpenGL, which it turns off on a computer without a graphics device (a
// virtual display's is a software one). Without it the web view draws without compositing, and
// there WebDriver's screenshot of a screen the page has switched to (the setup screen) never
// returns; the pictures are the same either way, but for the smoothing of a few rounded corners.
const keepGl = { GDK_GL: "" };

async function shoot(scheme, suffix) {
  const setup = await launch({ colorScheme: scheme, env: { ...keepGl, PATH: noEngine } });
  try {
    await until(
      () => page(setup, "return !!document.querySelector('.setup')"),
      "the setup screen shows",
    );
    await save(setup, `setup-${suffix}`);
    for (const language of suffix === "light" ? languages : []) {
      await page(setup, "return window.__app.changePrefs({ language: arguments[0] })", language);
      await until(
        () => page(setup, "return document.documentElement.lang === arguments[0]", language),
        `the setup screen speaks ${language}`,
      );
      await save(setup, `setup-${language}`);
    }
  } finally {
    await setup.close();
  }

  const app = await launch({ colorScheme: scheme, env: keepGl });
  try {
    await until(
      () => page(app, "return !!document.querySelector('.empty-list')"),
      "the empty list shows",
    );
    await save(app, `empty-${suffix}`);

    await app.invoke("test.drop", {
      paths: [files.clip, files.song, files.photo, files.long, files.notes],
    });
    await until(
      () =>
        page(
          app,
          "return document.querySelectorAll('.status-estimate, .status .icon').length >= 3",
        ),
      "estimates show",
      20_000,
    );
    await page(app, "document.querySelector('.btn-primary').click()");
    await until(
      () =>
        page(
          app,
          "return !!document.querySelector('.status-running') && /Holiday/.test(document.querySelector('.status-running').closest('.row').textContent)",
        ),
      "the long video runs",
      60_000,
    );
    await until(
      () =>
        page(
          app,
          "return [...document.querySelectorAll('.status-running')].some((cell) => /Holiday/.test(cell.closest('.row').textContent) && parseInt(cell.textContent) > 0)",
        ),
      "the long video has made progress",
    );
    await save(app, `running-${suffix}`);
    await until(
      () => page(app, "return !document.querySelector('.status-running')"),
      "the run ends",
      180_000,
    );
    await page(
      app,
      "document.querySelectorAll('.row')[0].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }))",
    );
    await save(app, `finished-${suffix}`);
    await shootRowMenu(app, suffix);
    await shootDialogs(app, suffix);
    if (suffix === "light") {
      for (const language of languages) {
        await page(app, "return window.__app.changePrefs({ language: arguments[0] })", language);
        await save(app, `finished-${language}`);
        await shootDialogs(app, language);
      }
      await page(app, "return window.__app.changePrefs({ language: 'system' })");
    }
    for (const language of ["en", ...languages]) {
      await page(app, "return window.__app.changePrefs({ language: arguments[0] })", language);
      await shootPanel(app, `${language}-${suffix}`);
    }
    await page(app, "return window.__app.changePrefs({ language: 'system' })");
    await shootFault(app, suffix);
    await shootNarrow(app, suffix);
  } finally {
    await app.close();
  }
}

try {
  await shoot(2, "light");
  await shoot(1, "dark");
} finally {
  await rm(media, { recursive: true, force: true });
}
