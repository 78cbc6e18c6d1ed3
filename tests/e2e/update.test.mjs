// The application update in the real window, driven through the page's bridge: a per-user copy
// of version A is installed into a temp prefix and started against the stand-in service, which
// offers version B (the same program with a higher version compiled in), signed with a key made by
// minisign for the test. A tampered B fails and changes nothing; the real B is installed, the
// running copy restarts into it, and a new start of the installed copy answers B.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdir, mkdtemp, readFile, readlink, readdir, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import { setTimeout as sleep } from "node:timers/promises";
import path from "node:path";
import { after, before, test } from "node:test";
import { startService } from "../service/start.mjs";
import { binary, launch, scaled, until } from "./harness.mjs";

const buildDir = path.resolve(path.dirname(binary), "../..");

let work;
let service;
let app;
let installed; // the installed copy's program file
let versionA;
let versionB;
let programB;
let publicKey;
let restartedPid; // the app's process after it restarted itself, ended by the test at the end

const sha256 = async (file) =>
  createHash("sha256")
    .update(await readFile(file))
    .digest("hex");
const base64Of = async (file) => (await readFile(file)).toString("base64");

// The same program with another version of the same length compiled in. The compiler keeps the
// version text whole in the data, and may also write its first eight bytes as an immediate where
// it builds a string from it; both forms start with the same eight bytes, and only the year differs.
function withVersion(program, from, to) {
  const patched = Buffer.from(program);
  const needle = Buffer.from(from.slice(0, 8));
  let found = 0;
  for (let at = patched.indexOf(needle); at !== -1; at = patched.indexOf(needle, at + 1)) {
    Buffer.from(to.slice(0, 8)).copy(patched, at);
    found++;
  }
  assert.ok(found > 0, `the version ${from} was not found in the program`);
  return patched;
}

// Packs `program` as an update archive of the app folder and signs it; answers the archive path.
async function updateArchive(name, program) {
  const folder = path.join(work, `${name}-folder`);
  await mkdir(folder, { recursive: true });
  await writeFile(path.join(folder, "reelwise"), program, { mode: 0o755 });
  const archive = path.join(service.dir, `${name}.tar.xz`);
  execFileSync("tar", ["-C", folder, "-cf", archive, "-I", "xz -0 -T0", "."]);
  return archive;
}

// Signed as the release script signs: the trusted comment names the version offered.
function sign(archive) {
  const comment = `Reelwise ${versionB}`;
  execFileSync("minisign", ["-S", "-s", path.join(work, "key.sec"), "-m", archive, "-t", comment]);
  return readFile(`${archive}.minisig`).then((bytes) => bytes.toString("base64"));
}

async function offer(archiveName, signature) {
  await service.setRoutes({
    "/desktop/latest.json": {
      json: {
        version: versionB,
        notes: "Version B.",
        platforms: { "linux-x86_64-tar": { url: `{base}/${archiveName}`, signature } },
      },
    },
    [`/${archiveName}`]: { file: path.join(service.dir, archiveName) },
  });
}

// The ids of running processes whose program file is, or was, `file` (the kernel adds
// " (deleted)" once the file is gone).
async function processesOf(file) {
  const found = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const exe = await readlink(`/proc/${entry}/exe`).catch(() => "");
    if (exe === file || exe.startsWith(path.dirname(file))) found.push({ pid: Number(entry), exe });
  }
  return found;
}

before(async () => {
  work = await mkdtemp(path.join(os.tmpdir(), "reelwise-update-"));
  const prefix = path.join(work, "prefix");
  execFileSync("cmake", ["--install", buildDir, "--prefix", prefix], { stdio: "ignore" });
  installed = path.join(prefix, "lib/reelwise/reelwise");

  execFileSync("minisign", [
    "-G",
    "-W",
    "-p",
    path.join(work, "key.pub"),
    "-s",
    path.join(work, "key.sec"),
  ]);
  publicKey = await base64Of(path.join(work, "key.pub"));
  service = await startService();
  app = await launch({
    program: installed,
    env: { REELWISE_SERVICE_URL: service.url, REELWISE_UPDATE_PUBLIC_KEY: publicKey },
  });
  versionA = (await app.invoke("app.version")).value;
  const [year, ...rest] = versionA.split(".");
  versionB = [Number(year) + 1, ...rest].join(".");
  programB = withVersion(await readFile(installed), versionA, versionB);
});

after(async () => {
  await app?.close();
  if (restartedPid) {
    try {
      process.kill(restartedPid, "SIGKILL");
    } catch {
      // already ended with its WebDriver session
    }
  }
  await service?.stop();
  if (work) await rm(work, { recursive: true, force: true });
});

test("a tampered update fails with its reason and leaves version A running and unchanged", async () => {
  const archive = await updateArchive("b", programB);
  const signature = await sign(archive);
  const tampered = await updateArchive("tampered", withVersion(programB, versionB, versionA));
  await offer(path.basename(tampered), signature);
  const before = await sha256(installed);

  const check = await app.invoke("updater.check");
  assert.equal(check.ok, true, check.error);
  assert.equal(check.value.version, versionB);
  assert.equal(check.value.current_version, versionA);
  const failed = await app.invoke("updater.download_and_install", { handle: check.value.handle });
  assert.equal(failed.ok, false);
  assert.equal(failed.error, "the update's signature does not match the downloaded file");

  assert.equal(await sha256(installed), before);
  assert.deepEqual(await readdir(path.dirname(path.dirname(installed))), ["reelwise"]);
  assert.equal((await app.invoke("app.version")).value, versionA);
});

test("update and restart installs B, restarts into it, and the installed copy answers B", async () => {
  const archive = await updateArchive("b", programB);
  await offer("b.tar.xz", await sign(archive));

  const check = await app.invoke("updater.check");
  assert.equal(check.ok, true, check.error);
  await app.record("updater-progress");
  const done = await app.invoke("updater.download_and_install", { handle: check.value.handle });
  assert.equal(done.ok, true, done.error);

  const events = await app.recorded("updater-progress");
  const size = (await readFile(archive)).length;
  assert.deepEqual(events[0], { handle: check.value.handle, event: "start", size });
  assert.deepEqual(events.at(-1), { handle: check.value.handle, event: "finish" });
  const received = events.slice(1, -1).reduce((sum, event) => sum + event.bytes, 0);
  assert.equal(received, size);
  assert.deepEqual(await readFile(installed), programB);

  // The running copy is still A, whose file is gone; the restart replaces it with B in place.
  const [running] = (await processesOf(installed)).filter(({ exe }) => exe !== installed);
  assert.ok(running, "the running copy of A was not found");
  restartedPid = running.pid;
  // The reply may be lost with the process it came from, and the WebDriver session with it.
  await Promise.race([app.invoke("process.restart").catch(() => {}), sleep(scaled(5000))]);
  await until(
    async () => (await readlink(`/proc/${running.pid}/exe`).catch(() => "")) === installed,
    "the restarted process runs the installed B",
  );

  await app.restart();
  assert.equal((await app.invoke("app.version")).value, versionB);
});
