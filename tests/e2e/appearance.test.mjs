// The page follows the desktop's light or dark appearance as the desktop portal reports it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { launch } from "./harness.mjs";

const prefersDark = "return matchMedia('(prefers-color-scheme: dark)').matches";

test("the page follows the portal's colour scheme, at start and when it changes", async () => {
  const app = await launch({ colorScheme: 1 });
  try {
    await app.driver.wait(() => app.driver.executeScript(prefersDark), 5000, "not dark at start");
    await app.setColorScheme(2);
    await app.driver.wait(
      async () => !(await app.driver.executeScript(prefersDark)),
      5000,
      "still dark after the portal changed to light",
    );
    await app.setColorScheme(1);
    await app.driver.wait(() => app.driver.executeScript(prefersDark), 5000, "not dark again");
  } finally {
    await app.close();
  }
});
