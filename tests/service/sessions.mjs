// Starts stand-in services on request, for test programs that cannot start node themselves (the
// Windows suites under wine, which get neither the pipes nor the exit code of a Linux program they
// start). See README.md in this folder.
//
//   node tests/service/sessions.mjs URL_FILE
//
// Listens on 127.0.0.1 on a free port and writes its base URL into URL_FILE (beside it first, then
// renamed, so a reader never sees half of it). Its routes, both POST with a JSON body:
//   /start  {"dir": DIR}  starts a stand-in service on a port of its own for the folder DIR (a
//                         Linux path) and answers {"url": its base URL}
//   /stop   {"url": URL}  ends the stand-in service with that base URL and answers 204
// Exits on SIGTERM.
import { renameSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { startStandIn } from "./stand_in.mjs";

const urlFile = process.argv[2];
if (!urlFile) {
  console.error("usage: node sessions.mjs URL_FILE");
  process.exit(2);
}

const running = new Map(); // base URL -> its stand-in service

async function start({ dir }) {
  if (typeof dir !== "string" || dir === "") return [400, { error: "dir must be a folder" }];
  const service = await startStandIn(dir);
  running.set(service.url, service);
  return [200, { url: service.url }];
}

async function stop({ url }) {
  const service = running.get(url);
  if (!service) return [404, { error: `no stand-in service at ${url}` }];
  running.delete(url);
  await service.close();
  return [204, null];
}

const routes = { "/start": start, "/stop": stop };

const server = createServer((request, response) => {
  const pieces = [];
  request.on("data", (piece) => pieces.push(piece));
  request.on("end", async () => {
    const route = request.method === "POST" ? routes[request.url] : undefined;
    let [status, body] = [404, { error: "not found" }];
    try {
      if (route) [status, body] = await route(JSON.parse(Buffer.concat(pieces).toString("utf8")));
    } catch (error) {
      [status, body] = [400, { error: String(error) }];
    }
    if (body === null) {
      response.writeHead(status).end();
      return;
    }
    response.writeHead(status, { "Content-Type": "application/json" }).end(JSON.stringify(body));
  });
});

// One test's fault (a served file removed under a running answer) must not end the services of
// the tests running beside it: it is written to the log and the rest go on.
process.on("uncaughtException", (error) => console.error(error));
process.on("SIGTERM", () => process.exit(0));

server.listen(0, "127.0.0.1", () => {
  writeFileSync(urlFile + ".next", `http://127.0.0.1:${server.address().port}\n`);
  renameSync(urlFile + ".next", urlFile);
});
