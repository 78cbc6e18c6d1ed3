import { describe, expect, it } from "vitest";
import { createProbeLine } from "../../src/conversion/probe-line";
import type { ProbeRecord } from "../../src/conversion/run";
import { probeJson, ScriptedHost } from "./scripted-host";

// Every probe waits for its gate; the answer's duration is the file's letter's place in the alphabet.
function gatedHost() {
  const gates = new Map<string, () => void>();
  const host = new ScriptedHost((call) => {
    const path = call.args.at(-1)!;
    const name = path.slice(1);
    return {
      until: new Promise<void>((open) => gates.set(path, open)),
      result: { stdout: probeJson({ duration: name.charCodeAt(0) - 96 }) },
    };
  });
  const open = async (path: string) => {
    while (!gates.has(path)) await Promise.resolve();
    gates.get(path)!();
  };
  return { host, open };
}

const files = (...names: string[]) => names.map((name) => ({ id: name, path: `/${name}` }));
const probed = (host: ScriptedHost) => host.runs.map((run) => run.args.at(-1));

describe("the probe line", () => {
  it("starts as many probes as there are slots, and hands on each answer as it comes", async () => {
    const { host, open } = gatedHost();
    const answers: [string, number][] = [];
    const line = createProbeLine(
      host,
      () => 2,
      (id, record) => answers.push([id, record.duration]),
    );
    const all = line.probe(files("a", "b", "c"));
    await Promise.resolve();
    expect(probed(host)).toEqual(["/a", "/b"]);
    await open("/b");
    await open("/c");
    await open("/a");
    await all;
    expect(probed(host)).toEqual(["/a", "/b", "/c"]);
    expect(answers).toEqual([
      ["b", 2],
      ["c", 3],
      ["a", 1],
    ]);
  });

  it("moves a waiting probe that a run asks for to the front of the line", async () => {
    const { host, open } = gatedHost();
    const line = createProbeLine(
      host,
      () => 1,
      () => undefined,
    );
    const all = line.probe(files("a", "b", "c", "d"));
    const answer: Promise<ProbeRecord | null> | null = line.first("c");
    await open("/a");
    expect((await Promise.all([open("/c"), answer]))[1]?.duration).toBe(3);
    await open("/b");
    await open("/d");
    await all;
    expect(probed(host)).toEqual(["/a", "/c", "/b", "/d"]);
    expect(line.first("c")).toBeNull();
  });

  it("ends dropped probes: a running one is cancelled, waiting ones never start, and none is answered", async () => {
    const { host, open } = gatedHost();
    const answers: string[] = [];
    const line = createProbeLine(
      host,
      () => 1,
      (id) => answers.push(id),
    );
    const all = line.probe(files("a", "b", "c"));
    await Promise.resolve();
    const [a, b] = [line.first("a"), line.first("b")];
    line.drop(["a", "b"]);
    expect(await Promise.all([a, b])).toEqual([null, null]);
    await open("/c");
    await all;
    expect(host.cancels).toHaveLength(1);
    expect(probed(host)).toEqual(["/a", "/c"]);
    expect(answers).toEqual(["c"]);
  });
});
