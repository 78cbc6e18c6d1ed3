// The page's bridge in the real window: host commands with the real engine, refusals, the
// shell's services and file drops.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";
import { binary, launch, scaled, until } from "./harness.mjs";

// Running processes as { pid, ppid, cmdline, environ }; those that end meanwhile are left out.
function processes() {
  const found = [];
  for (const name of readdirSync("/proc").filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      found.push({
        pid: Number(name),
        ppid: Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]),
        cmdline: readFileSync(`/proc/${name}/cmdline`, "utf8").split("\0"),
        environ: readFileSync(`/proc/${name}/environ`, "utf8").split("\0"),
      });
    } catch {
      // gone, or not ours to read
    }
  }
  return found;
}

// What the host checks before it confines the page: bubblewrap and user namespaces.
const canConfine =
  existsSync("/usr/bin/bwrap") && spawnSync("unshare", ["-U", "true"]).status === 0;

describe("the bridge", () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(() => app?.close());

  test("run_ffmpeg runs the real ffmpeg and every line reaches the page before the result", async () => {
    await app.record("ffmpeg-line");
    const run = await app.invoke("run_ffmpeg", {
      job: "e2e-version",
      program: "ffmpeg",
      args: ["-version"],
    });
    assert.equal(run.ok, true, run.error);
    assert.deepEqual(Object.keys(JSON.parse(run.json)), [
      "code",
      "cancelled",
      "stdout",
      "stderr_tail",
    ]);
    assert.equal(run.value.code, 0);
    assert.equal(run.value.cancelled, false);
    assert.match(run.value.stdout, /^ffmpeg version /);

    // Read in the same turn the reply resolved: the events were delivered before it.
    const lines = await app.recorded("ffmpeg-line");
    assert.ok(lines.length > 1);
    assert.ok(lines.every((event) => event.job === "e2e-version"));
    assert.equal(lines.map((event) => event.line + "\n").join(""), run.value.stdout);
  });

  test("refuses unknown names and arguments of the wrong type, naming the argument", async () => {
    const cases = [
      { name: "format_disk", args: {}, error: /unknown command/ },
      { name: "updater.download", args: {}, error: /unknown command/ },
      { name: "process.exit", args: {}, error: /unknown command/ },
      {
        name: "updater.download_and_install",
        args: { handle: "1" },
        error: /updater\.download_and_install.*"handle"/,
      },
      {
        name: "updater.download_and_install",
        args: { handle: -1 },
        error: /"handle".*whole number/,
      },
      { name: "run_ffmpeg", args: { job: "j", program: "ffmpeg" }, error: /run_ffmpeg.*"args"/ },
      {
        name: "unique_path",
        args: { dir: "/tmp", base: "clip", ext: 4 },
        error: /unique_path.*"ext"/,
      },
      { name: "window.set_title", args: { title: 5 }, error: /window\.set_title.*"title"/ },
      { name: "test.drop", args: { paths: "/tmp/a" }, error: /test\.drop.*"paths"/ },
    ];
    for (const { name, args, error } of cases) {
      const refused = await app.invoke(name, args);
      assert.equal(refused.ok, false, name);
      assert.match(refused.error, error);
    }
  });

  test("the opener refuses every scheme but http, https, mailto and tel", async () => {
    for (const url of ["file:///etc/passwd", "javascript:alert(1)", "app://localhost/", "/etc"]) {
      const refused = await app.invoke("opener.open_url", { url });
      assert.equal(refused.ok, false, url);
      assert.match(refused.error, /only http, https, mailto and tel/);
    }
  });

  test("a call or a text argument past its size limit is refused and the window lives on", async () => {
    const refusals = await app.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const outcome = (name, args) =>
         window.__bridge.invoke(name, args).then(() => "answered", (error) => error.message);
       Promise.all([
         outcome("window.set_title", { title: "x".repeat(50 * 1024 * 1024) }),
         outcome("window.set_title", { title: "x".repeat(64 * 1024 + 1) }),
         outcome("run_ffmpeg", { job: "j", program: "ffmpeg", args: ["y".repeat(64 * 1024 + 1)] }),
       ]).then(done);`,
    );
    assert.deepEqual(refusals, [
      "the call is too large",
      'window.set_title: argument "title" is too long',
      'run_ffmpeg: argument "args" is too long',
    ]);
    assert.equal((await app.invoke("window.set_title", { title: "Reelwise" })).ok, true);
    assert.equal(await app.driver.getTitle(), "Reelwise");
  });

  test("a frame's calls on the message channel are refused; the page's own are answered", async () => {
    const outcomes = await app.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const frame = document.createElement("iframe");
       document.body.append(frame);
       const channel = frame.contentWindow.webkit?.messageHandlers?.reelwise;
       if (!channel) return done(["no channel in the frame"]);
       const outcome = (message) =>
         channel.postMessage(message).then(() => "answered", (error) => String(error.message ?? error));
       Promise.all([
         outcome(JSON.stringify(["app.version", {}])),
         outcome(JSON.stringify(["", "app.version", {}])),
         outcome(JSON.stringify(["guess", "app.version", {}])),
       ]).then((results) => { frame.remove(); done(results); });`,
    );
    assert.deepEqual(outcomes, Array(3).fill("calls are answered only from the app's own page"));
    assert.equal((await app.invoke("app.version")).ok, true);
  });

  test("the page's policy admits no frames, plugins, base address or form targets", async () => {
    const violated = await app.driver.executeAsyncScript(
      `const [limit, done] = arguments;
       const seen = new Set();
       document.addEventListener("securitypolicyviolation", (event) => seen.add(event.effectiveDirective));
       const frame = document.createElement("iframe");
       frame.src = "app://localhost/index.html";
       const object = document.createElement("object");
       object.data = "app://localhost/index.html";
       const base = document.createElement("base");
       base.href = "app://localhost/elsewhere/";
       const form = document.createElement("form");
       form.action = "app://localhost/index.html";
       form.target = "_blank";
       document.body.append(frame, object, form);
       document.head.append(base);
       form.submit();
       // Every refusal is reported as an event; the four are awaited, and any more reported by then.
       const giveUp = Date.now() + limit;
       const check = () => {
         if (seen.size < 4 && Date.now() < giveUp) return setTimeout(check, 50);
         for (const element of [frame, object, base, form]) element.remove();
         done([...seen].sort());
       };
       check();`,
      scaled(30_000),
    );
    assert.deepEqual(violated, ["base-uri", "form-action", "frame-src", "object-src"]);
  });

  test("the page runs in a web process confined by bubblewrap", { skip: !canConfine }, () => {
    const all = processes();
    const host = all.find(
      (process) =>
        process.cmdline[0] === binary &&
        process.environ.some((entry) => entry.startsWith("XDG_DATA_HOME=" + app.home)),
    );
    assert.ok(host, "the app's process");
    const confined = all.filter(
      (process) =>
        process.ppid === host.pid &&
        process.cmdline[0] === "/usr/bin/bwrap" &&
        process.cmdline.some((part) => part.endsWith("/WebKitWebProcess")),
    );
    assert.ok(confined.length > 0, "a WebKitWebProcess started through bwrap by the app");
  });

  test("app.version answers the build's version", async () => {
    const version = await app.invoke("app.version");
    assert.match(version.value, /^\d+\.\d+\.\d+/);
  });

  test("test.drop arrives as enter, over and drop with the paths", async () => {
    const paths = ["/tmp/with space.mp4", '/tmp/caf\u00e9 "quoted".mkv'];
    await app.record("drag");
    assert.equal((await app.invoke("test.drop", { paths })).ok, true);
    const events = await app.recorded("drag");
    assert.deepEqual(
      events.map((event) => event.type),
      ["enter", "over", "drop"],
    );
    assert.deepEqual(events[0].paths, paths);
    assert.deepEqual(events[2].paths, paths);
  });

  test("open dialogs answer from REELWISE_TEST_PICKS; message boxes answer OK", async () => {
    const none = await app.invoke("dialog.open", { multiple: true });
    assert.deepEqual(none.value, []);

    await app.setPicks(["/tmp/a.mp4", "/tmp/b.wav"]);
    const files = await app.invoke("dialog.open", {
      multiple: true,
      filters: [{ name: "Media", extensions: ["mp4", "wav"] }],
    });
    assert.deepEqual(files.value, ["/tmp/a.mp4", "/tmp/b.wav"]);
    const single = await app.invoke("dialog.open", {});
    assert.deepEqual(single.value, ["/tmp/a.mp4"]);

    assert.equal((await app.invoke("dialog.confirm", { message: "Stop?" })).value, true);
    // The page's own confirm is a native box too; asked outside WebDriver's script call.
    await app.driver.executeScript("setTimeout(() => { window.__confirmed = confirm('Stop?'); })");
    await until(
      () => app.driver.executeScript("return window.__confirmed !== undefined"),
      "the confirm is answered",
    );
    assert.equal(await app.driver.executeScript("return window.__confirmed"), true);
  });
});
