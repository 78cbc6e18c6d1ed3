// Files dragged from another program onto the window reach the page as drag events with their
// real paths. A helper window drags them with a simulated pointer.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { after, before, describe, test } from "node:test";
import { helperProgram, launch, until } from "./harness.mjs";

const dragSource = helperProgram("drag_source");

async function drag(mode, paths) {
  // The window sits at the screen's top left corner; aim at its middle.
  const { stdout } = await promisify(execFile)(dragSource, [mode, "500", "300", ...paths]);
  assert.equal(stdout.trim(), "ended");
}

describe("native file drops", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(() => app?.close());

  const paths = ["/tmp/holiday clip.mp4", "/tmp/caf\u00e9/song #1.flac"];

  test("a drop arrives as enter, over and drop, with the paths", async () => {
    await app.record("drag");
    await drag("drop", paths);
    await until(
      async () => (await app.recorded("drag")).some((e) => e.type === "drop"),
      "the drop arrives",
    );
    const events = await app.recorded("drag");
    const types = events.map((event) => event.type);
    assert.equal(types[0], "enter");
    assert.ok(types.includes("over"));
    assert.equal(types.at(-1), "drop", types.join(" "));
    assert.ok(!types.includes("leave"), types.join(" "));
    assert.deepEqual(events[0].paths, paths);
    assert.deepEqual(events.at(-1).paths, paths);
    assert.equal(await app.driver.getCurrentUrl(), "app://localhost/index.html");
  });

  test("dragging across and away ends with leave and no drop", async () => {
    await app.record("drag");
    await drag("leave", paths);
    await until(
      async () => (await app.recorded("drag")).some((e) => e.type === "leave"),
      "the leave arrives",
    );
    const types = (await app.recorded("drag")).map((event) => event.type);
    assert.equal(types[0], "enter");
    assert.equal(types.at(-1), "leave", types.join(" "));
    assert.ok(!types.includes("drop"), types.join(" "));
  });
});
