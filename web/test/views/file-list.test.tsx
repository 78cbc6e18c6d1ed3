// @vitest-environment happy-dom
import { describe, expect, it } from "vitest";
import { createItemFeed } from "../../src/app/item-feed";
import type { QueueState } from "../../src/conversion/queue";
import type { QueueItem } from "../../src/conversion/queue-items";
import { createStore } from "../../src/conversion/store";
import type { Summary } from "../../src/conversion/summary";
import { FileList } from "../../src/views/list/file-list";
import { item } from "../app/items";
import { mount, texts } from "./render";

const many = (count: number) => Array.from({ length: count }, (_, index) => item(`f${index}`));

const summary: Summary = {
  ext: "webm",
  fileName: "x.webm",
  folder: null,
  rows: [],
  estimate: null,
  note: null,
};

function listOf(
  items: QueueItem[],
  selected: string[] = [],
  cursor: string | null = null,
  progress: QueueState["progress"] = new Map(),
) {
  const store = createStore<QueueState>({
    items,
    progress,
    converting: false,
    stopping: false,
    paused: false,
    current: [],
    position: null,
    skipped: 0,
  });
  const feed = createItemFeed(store);
  const reports: string[] = [];
  const root = mount(
    <FileList
      feed={feed}
      items={items}
      selection={new Set(selected)}
      cursor={cursor}
      dragging={false}
      paused={false}
      summaryOf={() => summary}
      onPress={() => {}}
      onMove={() => {}}
      onMoveToEnd={() => {}}
      onReveal={() => {}}
      onReport={(reported) => reports.push(reported.id)}
    />,
  );
  return { root, reports };
}

describe("file list", () => {
  it("is a multi-selection list box whose options report their selection", () => {
    const { root } = listOf([item("f1"), item("f2")], ["f2"]);
    const box = root.querySelector('[role="listbox"]');
    expect(box?.getAttribute("aria-multiselectable")).toBe("true");
    const options = [...root.querySelectorAll('[role="option"]')];
    expect(options.map((option) => option.getAttribute("aria-selected"))).toEqual([
      "false",
      "true",
    ]);
  });

  it("shows names as text, never as markup", () => {
    const hostile = "<img src=x onerror=alert(1)>.mp4";
    const { root } = listOf([
      item("f1", { name: hostile }),
      item("f2", { name: "\u202eevil\u202c.mp4" }),
    ]);
    expect(texts(root, ".name-text")).toEqual([hostile, "\u202eevil\u202c.mp4"]);
    expect(root.querySelector("img")).toBeNull();
  });

  it("shows a failed row's error and report link only while it is selected", () => {
    const failed = item("f1", {
      state: "failed",
      error: "Invalid data found when processing input",
    });
    expect(listOf([failed]).root.querySelector(".row-error")).toBeNull();
    const { root, reports } = listOf([failed], ["f1"]);
    expect(root.querySelector(".row-error span")?.textContent).toBe(
      "Invalid data found when processing input",
    );
    root.querySelector<HTMLElement>(".row-error .link-button")?.click();
    expect(reports).toEqual(["f1"]);
  });

  it("status cells follow each state", () => {
    const { root } = listOf(
      [
        item("f1", { state: "running" }),
        item("f2", { state: "failed" }),
        item("f3", { state: "stopped" }),
        item("f4", { from: "mov" }),
      ],
      [],
      null,
      new Map([["f1", 42.7]]),
    );
    expect(texts(root, ".cell-status")).toEqual(["42%", "Failed", "Stopped", "MOV to WEBMMOVWEBM"]);
  });

  it("draws only the rows near the view of a long list, each telling its place in the whole", () => {
    const { root } = listOf(many(10_000));
    const options = [...root.querySelectorAll('[role="option"]')];
    expect(options.length).toBeGreaterThan(10);
    expect(options.length).toBeLessThan(100);
    expect(options[0].getAttribute("aria-posinset")).toBe("1");
    expect(options.every((option) => option.getAttribute("aria-setsize") === "10000")).toBe(true);
    expect(root.querySelector<HTMLElement>(".rows-track")?.style.height).toBe(`${10_000 * 37}px`);
  });

  it("draws the keyboard's row far down the list and scrolls it into view", () => {
    const { root } = listOf(many(10_000), ["f9000"], "f9000");
    const box = root.querySelector<HTMLElement>('[role="listbox"]');
    const active = box?.getAttribute("aria-activedescendant") ?? "";
    const row = root.querySelector<HTMLElement>(`#${active}`);
    expect(row?.getAttribute("aria-posinset")).toBe("9001");
    expect(row?.style.top).toBe(`${9000 * 37}px`);
    expect(box?.scrollTop).toBe(9000 * 37);
  });

  it("places rows under a selected failed row below its error line", () => {
    const failed = item("f1", { state: "failed", error: "Conversion failed!" });
    const { root } = listOf([item("f0"), failed, item("f2")], ["f1"]);
    const tops = [...root.querySelectorAll<HTMLElement>('[role="option"]')].map(
      (option) => option.style.top,
    );
    expect(tops).toEqual(["0px", "37px", `${37 + 63}px`]);
  });
});
