// The engine install in the real window: status on a clean data folder, an install from the
// stand-in service whose progress events reach the page, then status "app".
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { startService } from "../service/start.mjs";
import { serveEngine } from "./engine-archive.mjs";
import { launch } from "./harness.mjs";

const VERSION = "7.1-e2e";

let service;
let app;

before(async () => {
  service = await startService();
  app = await launch({ env: { REELWISE_SERVICE_URL: service.url } });
});

after(async () => {
  await app?.close();
  await service?.stop();
});

test("installs the engine from the service with progress in the page", async () => {
  const size = await serveEngine(service, VERSION);

  // A clean data folder has no engine of its own; Debian's programs are on the search path.
  const first = await app.invoke("ffmpeg_status");
  assert.equal(first.ok, true, first.error);
  assert.equal(first.json, '{"source":"system","version":null}');

  await app.record("ffmpeg-install");
  const installed = await app.invoke("install_ffmpeg");
  assert.equal(installed.ok, true, installed.error);
  assert.equal(installed.value, VERSION);

  const events = await app.recorded("ffmpeg-install");
  const downloads = events.filter((event) => event.step === "download");
  assert.ok(downloads.length >= 2, `download events: ${JSON.stringify(events)}`);
  assert.deepEqual(downloads.at(-1), { received: size, total: size, step: "download" });
  assert.deepEqual(events.at(-1), { received: 0, total: 0, step: "extract" });

  const last = await app.invoke("ffmpeg_status");
  assert.equal(last.json, JSON.stringify({ source: "app", version: VERSION }));
  assert.equal(await readFile(path.join(app.dataDir, "ffmpeg/version"), "utf8"), VERSION);
  const agents = (await service.requests()).map((request) => request.headers["user-agent"]);
  assert.deepEqual([...new Set(agents)], ["Reelwise-Desktop"]);
});
