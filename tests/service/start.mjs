// Starts the stand-in service (server.mjs beside this file) for a Node test. See README.md.
import { spawn } from "node:child_process";
import { mkdtemp, readFile, rename, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const script = path.join(path.dirname(fileURLToPath(import.meta.url)), "server.mjs");

/**
 * Resolves with the running service:
 *   url                 its base URL, "http://127.0.0.1:PORT"
 *   dir                 a temp folder of its own; files that routes serve can go there too
 *   setRoutes(routes)   replaces every route (an object from path to route)
 *   requests()          every request received so far: method, path, headers, body
 *   stop()              ends it and removes its folder
 */
export async function startService() {
  const dir = await mkdtemp(path.join(os.tmpdir(), "reelwise-service-"));
  const child = spawn(process.execPath, [script, dir], { stdio: ["pipe", "pipe", "inherit"] });
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    child.once("exit", () => reject(new Error("the stand-in service did not start")));
  });
  lines.close();
  return {
    url,
    dir,
    async setRoutes(routes) {
      const next = path.join(dir, "config.json.next");
      await writeFile(next, JSON.stringify({ routes }));
      await rename(next, path.join(dir, "config.json"));
    },
    async requests() {
      const log = await readFile(path.join(dir, "requests.jsonl"), "utf8").catch(() => "");
      return log
        .split("\n")
        .filter(Boolean)
        .map((line) => JSON.parse(line));
    },
    async stop() {
      child.stdin.end();
      if (child.exitCode === null) await new Promise((resolve) => child.once("exit", resolve));
      await rm(dir, { recursive: true, force: true });
    },
  };
}
