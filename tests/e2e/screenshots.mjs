// Saves screenshots of the real window in the states people see most, for a person to look at:
// node tests/e2e/screenshots.mjs OUTPUT_FOLDER (on a display; scripts/screenshots.sh sets one up).
import { mkdir, mkdtemp, rm, symlink, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { launch, until } from "./harness.mjs";
import { makeAudio, makeImage, makeVideo } from "./media.mjs";

const out = path.resolve(process.argv[2] ?? "build/screenshots");
await mkdir(out, { recursive: true });
const media = await mkdtemp(path.join(os.tmpdir(), "reelwise-shots-"));

async function save(app, name) {
  await app.ready();
  await writeFile(path.join(out, `${name}.png`), await app.driver.takeScreenshot(), "base64");
  console.log(`saved ${name}.png`);
}

const page = (app, script, ...args) => app.driver.executeScript(script, ...args);

// Languages shot besides English: the two with the longest and the least Latin texts, and one
// more that can be swapped for any other code to check its texts fit.
const languages = (process.env.REELWISE_SHOT_LANGUAGES ?? "fr,hi,es").split(",");

// A search path with the WebDriver and no engine on it, so the app finds no engine.
const noEngine = path.join(media, "bin");
await mkdir(noEngine);
await symlink("/usr/bin/WebKitWebDriver", path.join(noEngine, "WebKitWebDriver"));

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
  await page(app, `for (const toggle of document.querySelectorAll(".section-toggle"))
    if (toggle.getAttribute("aria-expanded") !== "true") toggle.click();`);
  await save(app, `panel-advanced-${tag}`);
  await page(app, "const view = document.querySelector('.settings-view'); view.scrollTop = view.scrollHeight;");
  await save(app, `panel-advanced-end-${tag}`);
  await change({ mode: "simple" });
}

// Both dialogs, every tab, in the language the window shows.
async function shootDialogs(app, suffix) {
  const error = "MOV to MP4: <file>: Invalid data found when processing input";
  await page(app, "window.__app.openFeedback('bug_report', arguments[0])", error);
  await until(() => page(app, "return !!document.querySelector('.feedback-dialog')"), "the feedback dialog shows");
  await page(app, "document.querySelector('.feedback-details .link-button').click()");
  await save(app, `feedback-${suffix}`);
  await page(app, "window.__app.closeFeedback()");
  await page(app, "window.__app.openPreferences()");
  await until(() => page(app, "return !!document.querySelector('.preferences-dialog')"), "the preferences dialog shows");
  for (const [index, tab] of ["general", "privacy", "about"].entries()) {
    await page(app, "document.querySelectorAll('.preferences-tabs [role=tab]')[arguments[0]].click()", index);
    await save(app, `preferences-${tab}-${suffix}`);
  }
  await page(app, "window.__app.closePreferences()");
}

async function shoot(scheme, suffix) {
  const setup = await launch({ colorScheme: scheme, env: { PATH: noEngine } });
  try {
    await until(() => page(setup, "return !!document.querySelector('.setup')"), "the setup screen shows");
    await save(setup, `setup-${suffix}`);
  } finally {
    await setup.close();
  }

  const app = await launch({ colorScheme: scheme });
  try {
    await until(() => page(app, "return !!document.querySelector('.empty-list')"), "the empty list shows");
    await save(app, `empty-${suffix}`);

    await app.invoke("test.drop", { paths: [files.clip, files.song, files.photo, files.long, files.notes] });
    await until(() => page(app, "return document.querySelectorAll('.status-estimate, .status .icon').length >= 3"), "estimates show", 20_000);
    await page(app, "document.querySelector('.btn-primary').click()");
    await until(() => page(app, "return !!document.querySelector('.status-running') && /Holiday/.test(document.querySelector('.status-running').closest('.row').textContent)"), "the long video runs", 60_000);
    await until(() => page(app, "return [...document.querySelectorAll('.status-running')].some((cell) => /Holiday/.test(cell.closest('.row').textContent) && parseInt(cell.textContent) > 0)"), "the long video has made progress");
    await save(app, `running-${suffix}`);
    await until(() => page(app, "return !document.querySelector('.status-running')"), "the run ends", 180_000);
    await page(app, "document.querySelectorAll('.row')[0].dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }))");
    await save(app, `finished-${suffix}`);
    await shootDialogs(app, suffix);
    if (suffix === "light") {
      for (const language of languages) {
        await page(app, "window.__app.changePrefs({ language: arguments[0] })", language);
        await save(app, `finished-${language}`);
        await shootDialogs(app, language);
      }
      await page(app, "window.__app.changePrefs({ language: 'system' })");
    }
    for (const language of ["en", ...languages]) {
      await page(app, "window.__app.changePrefs({ language: arguments[0] })", language);
      await shootPanel(app, `${language}-${suffix}`);
    }
    await page(app, "window.__app.changePrefs({ language: 'system' })");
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
