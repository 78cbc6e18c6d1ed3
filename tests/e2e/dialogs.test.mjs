// Native dialogs shown for real (no scripted answers): they appear over the window and answer
// what the person pressed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";
import { after, before, describe, test } from "node:test";
import { helperProgram, launch, until } from "./harness.mjs";

const pressKey = helperProgram("press_key");

function windowsTitled(title) {
  return execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" }).split(`"${title}"`)
    .length - 1;
}

// Starts a call without waiting; its outcome lands in window.__answer.
function startCall(app, name, args) {
  return app.driver.executeScript(
    `window.__answer = undefined;
     window.__bridge.invoke(arguments[0], arguments[1]).then(
       (value) => { window.__answer = { value }; },
       (error) => { window.__answer = { error: error.message }; });`,
    name,
    args,
  );
}

async function answerWith(app, title, key, before = 0) {
  await until(() => windowsTitled(title) > before, `a window titled ${title} shows`);
  await sleep(300);
  // Dialogs open centred over the window, whose middle is near (520, 340).
  execFileSync(pressKey, ["520", "340", key]);
  await until(async () => (await app.driver.executeScript("return window.__answer")) !== undefined, "the call is answered");
  await until(() => windowsTitled(title) === before, `the ${title} window goes away`);
  return app.driver.executeScript("return window.__answer");
}

describe("native dialogs", () => {
  let app;
  before(async () => {
    app = await launch({ env: { REELWISE_TEST_PICKS: null } });
  });
  after(() => app?.close());

  test("a confirm box shows and answers false when dismissed", async () => {
    await startCall(app, "dialog.confirm", { message: "Stop converting?", title: "E2E question" });
    assert.deepEqual(await answerWith(app, "E2E question", "Escape"), { value: false });
  });

  test("the page's confirm is a native box; dismissing it answers false", async () => {
    const windows = windowsTitled("Reelwise");
    await app.driver.executeScript(
      "window.__answer = undefined; setTimeout(() => { window.__answer = { value: confirm('Remove all?') }; });",
    );
    assert.deepEqual(await answerWith(app, "Reelwise", "Escape", windows), { value: false });
  });

  test("the open dialog shows and answers no paths when cancelled", async () => {
    await startCall(app, "dialog.open", {
      multiple: true,
      title: "E2E add files",
      filters: [{ name: "Video", extensions: ["mp4", "mkv"] }],
    });
    assert.deepEqual(await answerWith(app, "E2E add files", "Escape"), { value: [] });
  });
});
