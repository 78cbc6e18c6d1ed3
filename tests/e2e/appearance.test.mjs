// The page follows the desktop's light or dark appearance as the desktop portal reports it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { launch, until } from "./harness.mjs";

const prefersDark = "return matchMedia('(prefers-color-scheme: dark)').matches";

test("the page follows the portal's colour scheme, at start and when it changes", async () => {
  const app = await launch({ colorScheme: 1 });
  try {
    await until(() => app.driver.executeScript(prefersDark), "the page is dark at start");
    await app.setColorScheme(2);
    await until(
      async () => !(await app.driver.executeScript(prefersDark)),
      "the page turns light after the portal did",
    );
    await app.setColorScheme(1);
    await until(() => app.driver.executeScript(prefersDark), "the page is dark again");
  } finally {
    await app.close();
  }
});
