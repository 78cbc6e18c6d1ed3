// The stand-in for Reelwise's service, for tests: one HTTP server on 127.0.0.1 with a free port
// that answers from the routes in a folder of its own. See README.md in this folder.
import { appendFileSync, createReadStream, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { Readable } from "node:stream";

function readConfig(dir) {
  try {
    return JSON.parse(readFileSync(join(dir, "config.json"), "utf8"));
  } catch {
    return {};
  }
}

function record(dir, request, body) {
  const entry = {
    method: request.method,
    path: request.url,
    headers: request.headers,
    body: body.toString("utf8"),
  };
  appendFileSync(join(dir, "requests.jsonl"), JSON.stringify(entry) + "\n");
}

// A route's body as its size and a way to stream its first `end` bytes.
function bodyOf(route, base) {
  if (route.file !== undefined) {
    return {
      size: statSync(route.file).size,
      open: (end) =>
        end > 0 ? createReadStream(route.file, { start: 0, end: end - 1 }) : Readable.from([]),
    };
  }
  let text = "";
  if (route.json !== undefined) text = JSON.stringify(route.json);
  else if (route.text !== undefined) text = route.text;
  // "{base}" in a text or JSON body becomes this server's base URL.
  const bytes = Buffer.from(text.replaceAll("{base}", base), "utf8");
  return { size: bytes.length, open: (end) => Readable.from([bytes.subarray(0, end)]) };
}

function answer(route, base, response) {
  const status = route.status ?? 200;
  const headers = { ...(route.headers ?? {}) };
  if (route.json !== undefined) headers["Content-Type"] ??= "application/json";
  if (status === 204 || status === 304) {
    response.writeHead(status, headers).end();
    return;
  }
  const body = bodyOf(route, base);
  if (route.endless) {
    sendEndless(body, route, response.writeHead(status, headers));
    return;
  }
  if (route.contentLength !== false) headers["Content-Length"] = String(body.size);
  response.writeHead(status, headers);
  if (route.stallAfter !== undefined) {
    // Send the first bytes, then nothing more while keeping the connection open: a stalled server.
    response.flushHeaders();
    body.open(Math.min(route.stallAfter, body.size)).on("data", (piece) => response.write(piece));
    return;
  }
  if (route.breakAfter === undefined) {
    body.open(body.size).pipe(response);
    return;
  }
  // Send the first bytes, then close the connection as a broken network would.
  response.flushHeaders();
  const stream = body.open(Math.min(route.breakAfter, body.size));
  stream.on("data", (piece) => response.write(piece));
  stream.on("end", () => response.socket.end());
}

// Sends the body, then spaces without end until the client goes away: as fast as the client
// takes them, or one every `dripMs` milliseconds, a slow drip that never stalls.
function sendEndless(body, route, response) {
  const filler = Buffer.alloc(route.dripMs ? 1 : 64 * 1024, " ");
  const more = () => {
    if (response.destroyed) return;
    if (route.dripMs) {
      response.write(filler);
      setTimeout(more, route.dripMs);
      return;
    }
    while (!response.destroyed && response.write(filler));
    response.once("drain", more);
  };
  const stream = body.open(body.size);
  stream.on("data", (piece) => response.write(piece));
  stream.on("end", more);
}

/**
 * Starts a stand-in service that reads DIR/config.json afresh for every request and appends every
 * request it gets to DIR/requests.jsonl. Resolves with its base URL, "http://127.0.0.1:PORT", and
 * `close()`, which ends it and every connection it holds.
 */
export function startStandIn(dir) {
  let base = "";
  const server = createServer((request, response) => {
    const pieces = [];
    request.on("data", (piece) => pieces.push(piece));
    request.on("end", () => {
      record(dir, request, Buffer.concat(pieces));
      const path = new URL(request.url, base).pathname;
      const route = readConfig(dir).routes?.[path] ?? { status: 404, text: "not found" };
      setTimeout(() => {
        if (!response.destroyed) answer(route, base, response);
      }, route.delayMs ?? 0);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      base = `http://127.0.0.1:${server.address().port}`;
      resolve({
        url: base,
        close() {
          server.closeAllConnections();
          return new Promise((closed) => server.close(closed));
        },
      });
    });
  });
}
