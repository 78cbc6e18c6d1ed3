// The converter by keyboard alone, with real key presses: the focus stays on a sensible control
// after every step (never on the page body), dialogs give it back to the control that opened them,
// the preferences tabs and the file list answer their keys, and a row's actions are reached
// through its menu.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { dropFiles, helperProgram, Key, launch, until } from "./harness.mjs";
import { makeBroken, makeVideo } from "./media.mjs";

const pressKey = helperProgram("press_key");
let app;
let media;
const files = {};

const page = (script, ...args) => app.driver.executeScript(script, ...args);
const keys = (...sequence) =>
  app.driver
    .actions()
    .sendKeys(...sequence)
    .perform();
const withShift = (key) =>
  app.driver.actions().keyDown(Key.SHIFT).sendKeys(key).keyUp(Key.SHIFT).perform();

// The focused control, named as a person would find it: its id, else its role and text.
const focused = () =>
  page(`const at = document.activeElement;
        if (!at || at === document.body) return "body";
        if (at.id) return "#" + at.id;
        return (at.getAttribute("role") ?? at.tagName.toLowerCase()) + ":" + at.textContent.trim();`);
const focusOn = (selector) => page("document.querySelector(arguments[0]).focus()", selector);
async function focusIs(expected, what) {
  await until(async () => (await focused()) === expected, `${what} (focus on ${await focused()})`);
}
const dialogOpen = () => page("return !!document.querySelector('[aria-modal=true]')");
const selectedRows = () =>
  page(
    `return [...document.querySelectorAll('[role=option][aria-selected=true] .name-text')].map((n) => n.textContent)`,
  );
const activeRow = () =>
  page(`const id = document.getElementById('file-list').getAttribute('aria-activedescendant');
        return document.getElementById(id)?.querySelector('.name-text').textContent ?? null;`);
const statusOf = (name) =>
  page(
    `const row = [...document.querySelectorAll('[role=option]')].find((r) => r.querySelector('.name-text').textContent === arguments[0]);
     return row?.querySelector('.cell-status').textContent ?? null;`,
    name,
  );

// Every test starts from an empty list and drops the files it needs.
const listed = (...paths) => dropFiles(app, paths);

before(async () => {
  media = await mkdtemp(path.join(os.tmpdir(), "reelwise-keyboard-"));
  files.long = makeVideo(path.join(media, "long.mov"), 120, "1280x720");
  files.broken = makeBroken(path.join(media, "broken.mp4"));
  files.notes = path.join(media, "notes.txt");
  await writeFile(files.notes, "not media");
  app = await launch();
  await until(
    () => page("return !!document.querySelector('.empty-list')"),
    "the empty converter shows",
    15_000,
  );
});

after(async () => {
  await app?.close();
  await rm(media, { recursive: true, force: true });
});

describe("the keyboard's place", () => {
  test("adding from the empty list, closing the notice and Add keep the focus on a control", async () => {
    await app.setPicks([files.broken, files.notes]);
    await focusOn(".empty-list button");
    await keys(Key.ENTER);
    await until(
      () => page("return document.querySelectorAll('[role=option]').length === 1"),
      "the file is listed",
    );
    await focusIs("#file-list", "the list takes the focus from the empty list's button");

    await focusOn(".notice-close");
    await keys(Key.ENTER);
    await until(() => page("return !document.querySelector('.notice-bar')"), "the notice closes");
    await focusIs("#file-list", "the list takes the focus from the notice's close button");

    await app.setPicks([files.long]);
    await focusOn(".toolbar .btn");
    await keys(Key.ENTER);
    await until(
      () => page("return document.querySelectorAll('[role=option]').length === 2"),
      "the second file is listed",
    );
    await focusIs("button:Add", "Add keeps the focus");
  });

  test("Home and End move through the list and the selection follows", async () => {
    await listed(files.broken, files.long);
    await focusOn("#file-list");
    await keys(Key.END);
    await until(
      async () => (await selectedRows()).join() === "long.mov",
      "End selects the last row",
    );
    assert.equal(await activeRow(), "long.mov");
    await keys(Key.HOME);
    await until(
      async () => (await selectedRows()).join() === "broken.mp4",
      "Home selects the first row",
    );
    assert.equal(await activeRow(), "broken.mp4");
    await focusIs("#file-list", "the list keeps the focus");
  });

  test("Convert turns into Stop and back under the focus", async () => {
    await listed(files.broken, files.long);
    await focusOn(".toolbar .btn-primary");
    await keys(Key.ENTER);
    await until(
      async () => (await statusOf("long.mov"))?.endsWith("%"),
      "the long video runs",
      60_000,
    );
    await focusIs("button:Stop", "Stop has the focus Convert had");
    await until(
      async () => (await statusOf("broken.mp4")) === "Failed",
      "the broken file fails",
      30_000,
    );
    await keys(Key.ENTER);
    await until(async () => (await statusOf("long.mov")) === "Stopped", "the run stops", 30_000);
    await focusIs("button:Convert 2 files", "Convert has the focus back");
  });

  // Each dialog, opened by a key press on its toolbar button and closed in one of its ways.
  const dialogCases = [
    { opener: "#toolbar-settings", how: "Escape", close: () => keys(Key.ESCAPE) },
    {
      opener: "#toolbar-settings",
      how: "Done",
      close: async () => (await withShift(Key.TAB), keys(Key.ENTER)),
    },
    {
      opener: "#toolbar-feedback",
      how: "Cancel",
      close: async () =>
        (await app.driver.findElement({ xpath: "//button[.='Cancel']" })).sendKeys(Key.ENTER),
    },
    {
      opener: "#toolbar-feedback",
      how: "a press on the backdrop",
      close: () => app.driver.actions().move({ x: 8, y: 500 }).click().perform(),
    },
  ];
  for (const { opener, how, close } of dialogCases) {
    test(`${how} closes the dialog of ${opener} and gives the focus back to it`, async () => {
      await focusOn(opener);
      await keys(Key.ENTER);
      await until(dialogOpen, "the dialog opens");
      await until(async () => (await focused()) !== opener, "the focus moves into the dialog");
      await close();
      await until(async () => !(await dialogOpen()), "the dialog closes");
      await focusIs(opener, "the opener has the focus again");
    });
  }

  test("the preferences tabs are one Tab stop moved by arrows, and the language changes in place", async () => {
    await focusOn("#toolbar-settings");
    await keys(Key.ENTER);
    await focusIs("#preferences-tab-general", "the dialog opens on its General tab");
    const tabSteps = [
      [Key.ARROW_RIGHT, "privacy"],
      [Key.ARROW_RIGHT, "about"],
      [Key.ARROW_RIGHT, "general"],
      [Key.ARROW_LEFT, "about"],
      [Key.HOME, "general"],
      [Key.END, "about"],
      [Key.HOME, "general"],
    ];
    for (const [key, tab] of tabSteps) {
      await keys(key);
      await focusIs(`#preferences-tab-${tab}`, `the key moves to the ${tab} tab`);
      assert.equal(
        await page("return document.querySelector('[role=tab][aria-selected=true]').id"),
        `preferences-tab-${tab}`,
      );
    }
    await keys(Key.TAB);
    await focusIs("#preferences-language", "one Tab leaves the tab list for the language");

    // From "Same as this computer" (English here) past English to French.
    await keys(Key.ARROW_DOWN, Key.ARROW_DOWN);
    await until(
      () => page("return document.documentElement.lang === 'fr'"),
      "the arrow keys choose French",
    );
    const title = await page("return document.getElementById('preferences-title').textContent");
    assert.notEqual(title, "Settings");
    await focusIs("#preferences-language", "the language select keeps the focus");
    await keys(Key.ARROW_UP, Key.ARROW_UP);
    await until(
      () => page("return document.getElementById('preferences-title').textContent === 'Settings'"),
      "back to English",
    );
    await focusIs("#preferences-language", "the language select still has the focus");
    await keys(Key.ESCAPE);
    await until(async () => !(await dialogOpen()), "the dialog closes");
    await focusIs("#toolbar-settings", "the rebuilt Settings button has the focus");
  });

  test("a row's menu reaches its report, and the report gives the focus back to the row", async () => {
    await listed(files.broken);
    await page("window.__app.convert()");
    await until(
      async () => (await statusOf("broken.mp4")) === "Failed",
      "the broken file fails",
      30_000,
    );
    await focusOn("#file-list");
    await keys(Key.HOME);
    await until(
      async () => (await activeRow()) === "broken.mp4",
      "the failed row is the keyboard's",
    );
    assert.equal(
      await page(`const row = document.getElementById(document.getElementById('file-list').getAttribute('aria-activedescendant'));
                  return document.getElementById(row.getAttribute('aria-describedby')).textContent`),
      "Report this problem",
    );
    // Shift+F10 as WebDriver presses it, and the Menu key pressed on the display, as the desktop
    // delivers it to the web view.
    const openers = [
      ["Shift+F10", () => withShift(Key.F10)],
      ["the Menu key", () => execFileSync(pressKey, ["520", "340", "Menu"])],
    ];
    for (const [name, open] of openers) {
      await open();
      await focusIs("menuitem:Report this problem", `${name} opens the row's menu on its action`);
      await keys(Key.ESCAPE);
      await focusIs("#file-list", "Escape closes the menu back to the list");
      assert.deepEqual(await selectedRows(), ["broken.mp4"]);
    }

    await withShift(Key.F10);
    await focusIs("menuitem:Report this problem", "the menu opens again");
    await keys(Key.ENTER);
    await until(dialogOpen, "the report dialog opens");
    assert.equal(
      await page(
        "return document.querySelector('.feedback-dialog [aria-pressed=true]').textContent",
      ),
      "Report a bug",
    );
    await keys(Key.ESCAPE);
    await until(async () => !(await dialogOpen()), "the dialog closes");
    await focusIs("#file-list", "the list has the focus");
    assert.equal(await activeRow(), "broken.mp4");
  });
});
