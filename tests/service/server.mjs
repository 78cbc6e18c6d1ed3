// The stand-in for Reelwise's service, for tests. See README.md in this folder.
//
//   node tests/service/server.mjs DIR
//
// Listens on 127.0.0.1 on a free port and prints its base URL as the first line of standard
// output. Reads DIR/config.json afresh for every request, appends every request it gets to
// DIR/requests.jsonl, and exits when its standard input closes or on SIGTERM.
import { startStandIn } from "./stand_in.mjs";

const dir = process.argv[2];
if (!dir) {
  console.error("usage: node server.mjs DIR");
  process.exit(2);
}
const { url } = await startStandIn(dir);
process.stdout.write(url + "\n");
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
process.on("SIGTERM", () => process.exit(0));
