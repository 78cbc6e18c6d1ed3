// The opener hands addresses and folders to the desktop's default handlers. A stand-in handler,
// registered for web addresses and folders in the app's throwaway data folder, writes down what
// it was given, and a GDK_GL it found in its environment.
import assert from "node:assert/strict";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { after, before, describe, test } from "node:test";
import { launch, scaled, settle } from "./harness.mjs";

async function installHandler(home) {
  const applications = path.join(home, "data", "applications");
  const log = path.join(home, "opened");
  await mkdir(applications, { recursive: true });
  const handler = path.join(home, "handler.sh");
  await writeFile(log, "");
  const environment = path.join(home, "handler-environment");
  await writeFile(
    handler,
    `#!/bin/sh\necho "$1" >> '${log}'\n` +
      `[ -z "\${GDK_GL+set}" ] || echo "GDK_GL=$GDK_GL" >> '${environment}'\n`,
    { mode: 0o755 },
  );
  await writeFile(
    path.join(applications, "e2e-handler.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=E2E handler",
      `Exec=${handler} %u`,
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;",
      "",
    ].join("\n"),
  );
  const defaults = [
    "x-scheme-handler/http",
    "x-scheme-handler/https",
    "x-scheme-handler/mailto",
    "inode/directory",
  ].map((type) => `${type}=e2e-handler.desktop`);
  await writeFile(
    path.join(applications, "mimeapps.list"),
    ["[Default Applications]", ...defaults, ""].join("\n"),
  );
  return log;
}

const written = async (log) => (await readFile(log, "utf8")).split("\n").filter(Boolean);

// The lines the handler wrote, once there are `count` of them or the wait for them ran out.
async function opened(log, count) {
  const deadline = Date.now() + scaled(30_000);
  for (;;) {
    const lines = await written(log);
    if (lines.length >= count || Date.now() > deadline) return lines;
    await sleep(100);
  }
}

// The lines the handler wrote after a while in which nothing more should have come.
async function openedNoMore(log) {
  await settle(5500);
  return written(log);
}

describe("the opener", () => {
  let app;
  let log;
  before(async () => {
    app = await launch({ env: { XDG_CONFIG_HOME: "/nonexistent-e2e-config" } });
    log = await installHandler(app.home);
  });
  after(() => app?.close());

  // The window turns GTK's OpenGL off through GDK_GL on a computer without a graphics device (a
  // virtual display's has none) and takes the variable away again once GTK has read it.
  test("opener.open_url hands a web address to the default handler, in the user's environment", async () => {
    const result = await app.invoke("opener.open_url", { url: "https://example.com/privacy" });
    assert.equal(result.ok, true, result.error);
    assert.deepEqual(await opened(log, 1), ["https://example.com/privacy"]);
    const environment = path.join(app.home, "handler-environment");
    assert.equal(await readFile(environment, "utf8").catch(() => ""), "");
  });

  test("a target=_blank link opens in the default handler; a plain link to elsewhere does not", async () => {
    await writeFile(log, "");
    await app.driver.executeScript(
      `for (const [id, target] of [["plain", ""], ["blank", "_blank"]]) {
         const link = document.createElement("a");
         link.id = id;
         link.href = "https://example.com/" + id;
         link.target = target;
         link.textContent = id;
         document.body.append(link);
       }`,
    );
    await app.driver.findElement({ id: "plain" }).click();
    await app.driver.findElement({ id: "blank" }).click();
    assert.deepEqual(await opened(log, 1), ["https://example.com/blank"]);
    assert.deepEqual(await openedNoMore(log), ["https://example.com/blank"]);
    assert.equal(await app.driver.getCurrentUrl(), "app://localhost/index.html");
  });

  test("opener.reveal falls back to opening the file's folder without a file manager", async () => {
    await writeFile(log, "");
    const file = path.join(app.home, "out", "clip.mp4");
    await mkdir(path.dirname(file));
    await writeFile(file, "");
    const result = await app.invoke("opener.reveal", { path: file });
    assert.equal(result.ok, true, result.error);
    assert.deepEqual(await opened(log, 1), [path.dirname(file)]);
  });

  test("reveal never launches a file: a path whose parent is not a folder opens nothing", async () => {
    await writeFile(log, "");
    const document = path.join(app.home, "doc.html");
    await writeFile(document, "<p>not a folder</p>");
    const result = await app.invoke("opener.reveal", { path: path.join(document, "anything") });
    assert.equal(result.ok, false);
    assert.deepEqual(await openedNoMore(log), []);
  });

  test("mail addresses that ask for an attachment are refused; plain ones open", async () => {
    await writeFile(log, "");
    for (const url of [
      "mailto:a@example.com?attach=/etc/passwd",
      "mailto:a@example.com?subject=x&Attachment=%2Fetc%2Fpasswd",
      "MAILTO:a@example.com?%61ttach=/etc/passwd",
    ]) {
      const result = await app.invoke("opener.open_url", { url });
      assert.equal(result.ok, false, url);
    }
    const plain = "mailto:a@example.com?subject=Hello&body=Hi%20there&cc=b@example.com";
    const result = await app.invoke("opener.open_url", { url: plain });
    assert.equal(result.ok, true, result.error);
    assert.deepEqual(await opened(log, 1), [plain]);
  });
});
