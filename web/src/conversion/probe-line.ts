// The probes of listed files. A probe is mostly the engine starting up and reading a little of the
// file, so several run side by side, as many as `slots` tells (the computer's cores), and they
// start in the order they were asked for. Each answer is handed on as it comes. A probe can be
// moved to the front of the line when a run needs its answer, and the probes of items that leave
// the list end: waiting ones never start, running ones are cancelled, so no engine is left behind.
import type { EngineHost } from "./engine-host";
import { cancelJob, nextJobId, probeFile, type ProbeRecord } from "./run";

export interface ProbeLine {
  // Probes each file in turn; resolves once every one of them was answered or dropped. An id
  // whose probe is already waiting or running is not probed twice.
  probe(files: readonly { id: string; path: string }[]): Promise<void>;
  // The answer of the id's probe, moving it to the front of the line when it still waits; null
  // when no probe of it is waiting or running. A dropped probe answers null.
  first(id: string): Promise<ProbeRecord | null> | null;
  // Ends the probes of these ids.
  drop(ids: Iterable<string>): void;
}

interface Probe {
  id: string;
  path: string;
  // The engine job, once started.
  job: string | null;
  dropped: boolean;
  answer: Promise<ProbeRecord | null>;
  settle(record: ProbeRecord | null): void;
}

export function createProbeLine(
  host: EngineHost,
  slots: () => number,
  onAnswer: (id: string, record: ProbeRecord) => void,
): ProbeLine {
  let waiting: Probe[] = [];
  const pending = new Map<string, Probe>();
  let running = 0;

  function fill(): void {
    while (running < Math.max(1, slots()) && waiting.length > 0) void run(waiting.shift()!);
  }

  async function run(probe: Probe): Promise<void> {
    running += 1;
    probe.job = nextJobId();
    const record = await probeFile(host, probe.path, probe.job);
    running -= 1;
    pending.delete(probe.id);
    if (!probe.dropped) onAnswer(probe.id, record);
    probe.settle(probe.dropped ? null : record);
    fill();
  }

  function enqueue(id: string, path: string): Promise<ProbeRecord | null> {
    const known = pending.get(id);
    if (known) return known.answer;
    let settle = (_: ProbeRecord | null) => undefined as void;
    const answer = new Promise<ProbeRecord | null>((resolve) => (settle = resolve));
    const probe: Probe = { id, path, job: null, dropped: false, answer, settle };
    pending.set(id, probe);
    waiting.push(probe);
    return answer;
  }

  return {
    async probe(files) {
      const answers = files.map(({ id, path }) => enqueue(id, path));
      fill();
      await Promise.all(answers);
    },
    first(id) {
      const probe = pending.get(id);
      if (!probe) return null;
      if (probe.job === null) waiting = [probe, ...waiting.filter((other) => other !== probe)];
      return probe.answer;
    },
    drop(ids) {
      const gone = new Set<Probe>();
      for (const id of ids) {
        const probe = pending.get(id);
        if (!probe) continue;
        probe.dropped = true;
        if (probe.job !== null) {
          cancelJob(host, probe.job);
          continue;
        }
        pending.delete(id);
        gone.add(probe);
        probe.settle(null);
      }
      if (gone.size > 0) waiting = waiting.filter((probe) => !gone.has(probe));
    },
  };
}
