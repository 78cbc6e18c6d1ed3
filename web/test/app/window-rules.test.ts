import { describe, expect, it } from "vitest";
import { changeBetween } from "../../src/app/item-feed";
import { keyAction } from "../../src/app/keys";
import { openShortcut, platformOf, withShortcut } from "../../src/platform";
import { runText, toolbarState, windowTitle } from "../../src/app/run-texts";
import {
  neighbour,
  noSelection,
  pressRow,
  selectAll,
  shownItem,
  withoutFinished,
} from "../../src/app/selection";
import { rowTooltip, statusOf } from "../../src/app/status";
import type { QueueState } from "../../src/conversion/queue";
import type { Summary } from "../../src/conversion/summary";
import { item, probe } from "./items";

const list = [item("f1"), item("f2", { state: "done" }), item("f3"), item("f4", { state: "done" })];

describe("selection", () => {
  it("a press selects one row; with Ctrl it toggles the row in or out", () => {
    const one = pressRow(noSelection, "f1", false);
    expect([...one]).toEqual(["f1"]);
    const two = pressRow(one, "f3", true);
    expect([...two].sort()).toEqual(["f1", "f3"]);
    expect([...pressRow(two, "f1", true)]).toEqual(["f3"]);
    expect([...pressRow(two, "f2", false)]).toEqual(["f2"]);
    expect([...one]).toEqual(["f1"]);
  });

  it("Clear finished keeps the other selected items; Command+A takes every item", () => {
    expect([...withoutFinished(new Set(["f1", "f2", "f4"]), list)]).toEqual(["f1"]);
    expect([...selectAll(list)]).toEqual(["f1", "f2", "f3", "f4"]);
  });

  it("shows the first selected item in list order, else the first item, else nothing", () => {
    expect(shownItem(list, new Set(["f4", "f2"]))?.id).toBe("f2");
    expect(shownItem(list, noSelection)?.id).toBe("f1");
    expect(shownItem([], noSelection)).toBeNull();
  });

  it("moves by keyboard within the list's ends", () => {
    expect(neighbour(list, null, 1)).toBe("f1");
    expect(neighbour(list, null, -1)).toBe("f4");
    expect(neighbour(list, "f2", 1)).toBe("f3");
    expect(neighbour(list, "f4", 1)).toBe("f4");
    expect(neighbour(list, "f1", -1)).toBe("f1");
    expect(neighbour([], null, 1)).toBeNull();
  });
});

describe("toolbar", () => {
  it.each([
    // busy, selected, done, pending → add, remove, clear, convert, label
    [false, 0, 0, 0, [true, false, false, false, "Convert"]],
    [false, 0, 0, 1, [true, false, false, true, "Convert"]],
    [false, 2, 1, 2, [true, true, true, true, "Convert 2 files"]],
    [true, 2, 1, 2, [false, false, false, true, "Convert 2 files"]],
    [false, 0, 3, 0, [true, false, true, false, "Convert"]],
  ] as const)(
    "busy %s, %i selected, %i done, %i pending",
    (busy, selected, done, pending, expected) => {
      const state = toolbarState({ busy, selected, done, pending });
      expect([
        state.add,
        state.remove,
        state.clearFinished,
        state.convert,
        state.convertLabel,
      ]).toEqual(expected);
    },
  );

  it("keeps Convert disabled, saying why, while the engine is looked for", () => {
    const state = toolbarState({ busy: false, selected: 0, done: 0, pending: 2, checking: true });
    expect([state.add, state.convert, state.convertLabel, state.convertReason]).toEqual([
      true,
      false,
      "Convert 2 files",
      "Checking FFmpeg…",
    ]);
    expect(
      toolbarState({ busy: false, selected: 0, done: 0, pending: 2 }).convertReason,
    ).toBeNull();
  });

  it("writes shortcuts with the platform's prefix, untranslated", () => {
    expect(platformOf("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15")).toBe("linux");
    expect(platformOf("Mozilla/5.0 (Windows NT 10.0; Win64; x64)")).toBe("windows");
    expect(platformOf("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)")).toBe("macos");
    expect(withShortcut("Add files", "O", "linux")).toBe("Add files (Ctrl+O)");
    expect(withShortcut("Convert", "\u21b5", "macos")).toBe("Convert (\u2318\u21b5)");
    expect(openShortcut("windows")).toBe("Ctrl+O");
  });
});

describe("footer and window title", () => {
  it("says where the run is, else how many are done, else nothing", () => {
    expect(runText({ index: 2, total: 5, finished: 1 }, 1)).toBe("Converting 2 of 5");
    expect(runText({ index: 2, total: 5, finished: 1 }, 1, true)).toBe("Paused, 2 of 5");
    expect(runText(null, 3)).toBe("3 converted");
    expect(runText(null, 0)).toBe("");
  });

  const run = (
    running: Record<string, number>,
    finished: number,
    total: number,
    paused = false,
  ): QueueState => ({
    items: Object.keys(running).map((id) => item(id, { state: "running" })),
    progress: new Map(Object.entries(running)),
    converting: true,
    stopping: false,
    paused,
    current: [],
    position: { index: finished + 1, total, finished },
    skipped: 0,
  });

  it("carries the whole run's percentage: finished items count whole, running ones by their share", () => {
    expect(windowTitle(run({ f1: 42.7 }, 0, 1))).toBe("Reelwise (42%)");
    const side = { f1: 50, f2: 30 };
    expect(windowTitle(run(side, 2, 4))).toBe("Reelwise (70%)");
    expect(windowTitle(run(side, 2, 4, true))).toBe("Reelwise (70% \u00b7 Paused)");
    expect(windowTitle({ ...run({}, 0, 1), converting: false, position: null })).toBe("Reelwise");
  });
});

describe("keyboard shortcuts", () => {
  const press = (key: string, command = false) => ({ key, ctrlKey: command, metaKey: false });
  const idle = { busy: false, selected: 2 };

  it.each([
    [press("o", true), idle, "add"],
    [press("O", true), { busy: true, selected: 0 }, "add"],
    [press("Enter", true), idle, "convert-or-stop"],
    [press(",", true), idle, "preferences"],
    [press("A", true), idle, "select-all"],
    [press("Delete"), idle, "remove"],
    [press("Backspace"), idle, "remove"],
    [press("Backspace"), { busy: true, selected: 2 }, null],
    [press("Delete"), { busy: false, selected: 0 }, null],
    [press("Escape"), idle, "deselect"],
    [press("o"), idle, null],
    [press("Enter"), idle, null],
  ] as const)("%o while %o gives %s", (keys, context, expected) => {
    expect(keyAction(keys, context)).toBe(expected);
  });

  it("takes ⌘ as Command too", () => {
    expect(keyAction({ key: "o", ctrlKey: false, metaKey: true }, idle)).toBe("add");
  });
});

describe("status cell", () => {
  const target: Summary = {
    ext: "mp4",
    fileName: "f1.mp4",
    folder: null,
    rows: [],
    estimate: { bytes: 3 * 1048576, target: false },
    note: null,
  };

  it.each([
    [
      "running",
      item("f1", { state: "running" }),
      null,
      { kind: "running", pct: 42, paused: false },
    ],
    [
      "done",
      item("f1", {
        state: "done",
        probe: probe({ size: 2000 }),
        outSize: 1000,
        output: "/m/f1 (1).mp4",
      }),
      null,
      { kind: "done", size: "1 KB", change: "\u221250%", overTarget: false },
    ],
    ["failed", item("f1", { state: "failed", error: "boom" }), null, { kind: "failed" }],
    ["stopped", item("f1", { state: "stopped" }), null, { kind: "stopped" }],
    ["refused", item("f1"), { reason: "no" }, { kind: "refused", reason: "no" }],
    [
      "estimate",
      item("f1", { from: "mov" }),
      target,
      { kind: "target", from: "MOV", to: "MP4", estimate: "\u22483.0 MB" },
    ],
    [
      "target size",
      item("f1"),
      { ...target, estimate: { bytes: 10 * 1048576, target: true } },
      { kind: "target", from: "MP4", to: "MP4", estimate: "10 MB" },
    ],
    [
      "no estimate",
      item("f1"),
      { ...target, estimate: null },
      { kind: "target", from: "MP4", to: "MP4", estimate: "" },
    ],
    [
      "a note on what is left out",
      item("f1"),
      { ...target, note: "AVI can't hold subtitles, so they are left out." },
      {
        kind: "target",
        from: "MP4",
        to: "MP4",
        estimate: "\u22483.0 MB",
        note: "AVI can't hold subtitles, so they are left out.",
      },
    ],
    ["not summarised yet", item("f1"), null, { kind: "none" }],
  ] as const)("%s", (_, queued, summary, expected) => {
    expect(statusOf(queued, summary, false, 42.7)).toEqual(expected);
  });

  it("a row's tooltip tells how to show a finished file, else its error", () => {
    expect(rowTooltip(item("f1", { state: "done" }))).toBe("Double-click to show the file");
    expect(rowTooltip(item("f1", { state: "failed", error: "Invalid data" }))).toBe("Invalid data");
    expect(rowTooltip(item("f1"))).toBeUndefined();
  });
});

describe("what a list change redraws", () => {
  const current = ["f1"];
  const state = (items = list, fields: Partial<QueueState> = {}): QueueState => ({
    items,
    progress: new Map([["f1", 40]]),
    converting: true,
    stopping: false,
    paused: false,
    current,
    position: null,
    skipped: 0,
    ...fields,
  });
  const before = state();

  it.each([
    [
      "a percentage",
      state(list, {
        progress: new Map([
          ["f1", 40],
          ["f3", 12],
        ]),
      }),
    ],
    ["a percentage that ends", state(list, { progress: new Map() }), "f1"],
    [
      "a probe",
      state(
        list.map((entry) =>
          entry.id === "f3" ? { ...entry, probe: probe({ duration: 3 }) } : entry,
        ),
      ),
    ],
  ])("%s reaches only its item's views", (_, after, id = "f3") => {
    const change = changeBetween(before, after);
    expect(change.shape).toBe(false);
    expect([...change.items.map((entry) => entry.id), ...change.percents]).toEqual([id]);
  });

  it.each([
    [
      "a state change",
      state(
        list.map((entry) => (entry.id === "f3" ? { ...entry, state: "running" as const } : entry)),
      ),
    ],
    ["an added item", state([...list, item("f5")])],
    ["the run's position", state(list, { position: { index: 1, total: 2, finished: 0 } })],
    ["the skip notice", state(list, { skipped: 1 })],
  ])("%s changes the list's shape", (_, after) => {
    expect(changeBetween(before, after).shape).toBe(true);
  });
});
