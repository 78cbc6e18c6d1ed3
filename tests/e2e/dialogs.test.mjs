// Native dialogs shown for real (no scripted answers): they appear over the window and answer
// what the person pressed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { helperProgram, launch, scaled, until } from "./harness.mjs";

const pressKey = helperProgram("press_key");

function windowsTitled(title) {
  return (
    execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" }).split(`"${title}"`).length -
    1
  );
}

// How many windows of that title are mapped and can be seen, and so take keys under the pointer.
function viewableWindowsTitled(title) {
  const tree = execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" });
  const ids = [...tree.matchAll(/^\s*(0x[0-9a-f]+) "(.*)":/gm)]
    .filter((match) => match[2] === title)
    .map((match) => match[1]);
  return ids.filter((id) => {
    try {
      return execFileSync("xwininfo", ["-id", id], { encoding: "utf8" }).includes(
        "Map State: IsViewable",
      );
    } catch {
      return false; // gone meanwhile
    }
  }).length;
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

// The windows of that title there are, and those of them that can be seen.
function windowsNow(title) {
  return { all: windowsTitled(title), viewable: viewableWindowsTitled(title) };
}

async function answerWith(app, title, key, before = { all: 0, viewable: 0 }) {
  await until(
    () => viewableWindowsTitled(title) > before.viewable,
    `a window titled ${title} shows`,
  );
  // Dialogs open centred over the window, whose middle is near (520, 340). A dialog that has just
  // been mapped may not take keys yet and nothing tells when it does, so the key is pressed again
  // while the dialog stays up and the call unanswered.
  // While the page's own box is up, WebDriver runs no script in the page.
  const answered = () =>
    app.driver.executeScript("return window.__answer !== undefined").catch((error) => {
      if (error.name === "UnexpectedAlertOpenError") return false;
      throw error;
    });
  let pressedAt = 0;
  await until(async () => {
    if (Date.now() - pressedAt > scaled(3000) && viewableWindowsTitled(title) > before.viewable) {
      execFileSync(pressKey, ["520", "340", key]);
      pressedAt = Date.now();
    }
    return answered();
  }, "the call is answered");
  await until(() => windowsTitled(title) === before.all, `the ${title} window goes away`);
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
    const windows = windowsNow("Reelwise");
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
