// A view that fails to draw in the real window: a readable message in the window's language takes
// the window's place, instead of a white window, readable in the light and the dark appearance,
// and Try again brings the converter back.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { click, launch, seriousViolations, until } from "./harness.mjs";

// Makes the converter's file list fail on its next drawing, and the next change of the window's
// state draw it; `heal` lets it draw again.
const BREAK_THE_LIST = `
  const feed = window.__app.feed;
  const shape = feed.shape;
  window.__heal = () => (feed.shape = shape);
  feed.shape = () => { throw new Error("the list cannot be read"); };
  window.__app.changeSettings({});`;

describe("a fault while drawing", () => {
  let app;
  before(async () => {
    app = await launch({ colorScheme: 2 });
  });
  after(() => app?.close());

  const page = (script, ...args) => app.driver.executeScript(script, ...args);
  const faultShows = () =>
    until(() => page("return !!document.querySelector('.fault')"), "the fault screen shows");
  const converterBack = async () => {
    await page("window.__heal()");
    await click(app, ".fault button");
    await until(
      () =>
        page("return !!document.querySelector('.empty-list') && !document.querySelector('.fault')"),
      "the converter is back",
    );
  };

  test("shows what happened in the window's language, and Try again draws the converter again", async () => {
    await until(
      () => page("return !!document.querySelector('.empty-list')"),
      "the converter shows",
    );
    await page("window.__app.changePrefs({ language: 'es' })");
    await until(
      () => page("return document.documentElement.lang === 'es'"),
      "the window speaks Spanish",
    );
    await page(BREAK_THE_LIST);
    await faultShows();
    const shown = await page(`return {
      converter: !!document.querySelector(".converter"),
      heading: document.querySelector(".fault h1").textContent,
      fault: document.querySelector(".fault-text").textContent,
      focused: document.activeElement.textContent,
    }`);
    assert.deepEqual(shown, {
      converter: false,
      heading: "Algo salió mal",
      fault: "the list cannot be read",
      focused: "Reintentar",
    });
    assert.deepEqual(await seriousViolations(app), []);
    await converterBack();
  });

  test("reads well in the dark appearance", async () => {
    await app.setColorScheme(1);
    await until(
      () => page("return matchMedia('(prefers-color-scheme: dark)').matches"),
      "the page is dark",
    );
    await page(BREAK_THE_LIST);
    await faultShows();
    assert.deepEqual(await seriousViolations(app), []);
    await converterBack();
  });
});
