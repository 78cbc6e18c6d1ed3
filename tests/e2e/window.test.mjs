// The real window: where the page comes from, what it may reach, its size limits, its storage,
// and what links may do.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { after, before, describe, test } from "node:test";
import { launch, settle, until } from "./harness.mjs";

describe("the main window", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(() => app?.close());

  test("shows the page from the embedded origin", async () => {
    const page = await app.driver.executeScript(
      "return { href: location.href, origin: location.origin, title: document.title }",
    );
    assert.equal(page.href, "app://localhost/index.html");
    assert.equal(page.title, "Reelwise");
  });

  test("names the desktop's interface font, as installed, first", async () => {
    const font = await app.driver.executeScript(`return {
      named: getComputedStyle(document.documentElement).getPropertyValue("--system-font").trim(),
      body: getComputedStyle(document.body).fontFamily,
    }`);
    const family = JSON.parse(font.named);
    const installed = execFileSync("fc-list", [":", "family"], { encoding: "utf8" })
      .split("\n")
      .flatMap((line) => line.split(","));
    assert.ok(installed.includes(family), `${family} is not an installed family`);
    assert.ok(font.body.startsWith(font.named), font.body);
  });

  test("the page cannot reach a server on 127.0.0.1 by itself", async () => {
    let requests = 0;
    const server = createServer((_, response) => {
      requests++;
      response.setHeader("Access-Control-Allow-Origin", "*");
      response.end("reached");
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const url = `http://127.0.0.1:${server.address().port}/`;
    try {
      const outcome = await app.driver.executeAsyncScript(
        `const [url, done] = arguments;
         const image = new Promise((resolve) => {
           const img = new Image();
           img.onload = () => resolve("loaded");
           img.onerror = () => resolve("blocked");
           img.src = url + "image";
         });
         const fetched = fetch(url + "fetch").then((r) => r.text(), (e) => "blocked: " + e.message);
         Promise.all([fetched, image]).then(done);`,
        url,
      );
      assert.match(outcome[0], /^blocked/);
      assert.equal(outcome[1], "blocked");
      assert.equal(requests, 0);
    } finally {
      server.close();
    }
  });

  test("opens at 1040 x 680 and cannot be made smaller than 760 x 480", async () => {
    const window = app.driver.manage().window();
    const initial = await window.getRect();
    assert.deepEqual([initial.width, initial.height], [1040, 680]);

    // Each resize is awaited until the window has changed its size at all.
    const resizedFrom = async (before) => {
      let rect;
      await until(async () => {
        rect = await window.getRect();
        return rect.width !== before.width || rect.height !== before.height;
      }, "the window changes its size");
      return rect;
    };
    await window.setRect({ width: 400, height: 300 });
    const shrunk = await resizedFrom(initial);
    assert.ok(shrunk.width >= 760 && shrunk.height >= 480, JSON.stringify(shrunk));

    await window.setRect({ width: 900, height: 600 });
    const resized = await resizedFrom(shrunk);
    assert.deepEqual([resized.width, resized.height], [900, 600]);
  });

  test("links to other origins do not navigate the window", async () => {
    for (const target of ["_blank", ""]) {
      await app.driver.executeScript(
        `const link = document.createElement("a");
         link.id = "e2e-link";
         link.href = "https://example.com/";
         link.target = arguments[0];
         link.textContent = "elsewhere";
         document.body.append(link);`,
        target,
      );
      await app.driver.findElement({ id: "e2e-link" }).click();
      await settle(500);
      assert.equal(await app.driver.getCurrentUrl(), "app://localhost/index.html");
      assert.equal((await app.driver.getAllWindowHandles()).length, 1);
      await app.driver.executeScript("document.getElementById('e2e-link').remove()");
    }
  });

  test("window.set_title changes the window's title", async () => {
    const title = "42% \u2013 clip.mp4 \u2013 Reelwise";
    assert.equal((await app.invoke("window.set_title", { title })).ok, true);
    const tree = execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" });
    assert.ok(tree.includes("42% "), "no window titled " + title);
  });

  test("localStorage survives a restart", async () => {
    await app.driver.executeScript("localStorage.setItem('settings', '{\"kept\":true}')");
    await app.restart();
    const kept = await app.driver.executeScript("return localStorage.getItem('settings')");
    assert.equal(kept, '{"kept":true}');
  });
});

test("without --automation the app accepts no WebDriver session", async () => {
  await assert.rejects(launch({ args: [], startTimeout: 15_000 }), /no WebDriver session/);
});
