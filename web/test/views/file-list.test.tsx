// @vitest-environment happy-dom
import { describe, expect, it } from "vitest";
import { createItemFeed } from "../../src/app/item-feed";
import type { QueueState } from "../../src/conversion/queue";
import type { QueueItem } from "../../src/conversion/queue-items";
import { createStore } from "../../src/conversion/store";
import type { Summary } from "../../src/conversion/summary";
import { FileList } from "../../src/views/file-list";
import { item } from "../app/items";
import { mount, texts } from "./render";

const summary: Summary = { ext: "webm", fileName: "x.webm", folder: null, rows: [], estimate: null };

function listOf(items: QueueItem[], selected: string[] = []) {
  const store = createStore<QueueState>({
    items,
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
      cursor={null}
      dragging={false}
      paused={false}
      summaryOf={() => summary}
      onPress={() => {}}
      onMove={() => {}}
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
    expect(options.map((option) => option.getAttribute("aria-selected"))).toEqual(["false", "true"]);
  });

  it("shows names as text, never as markup", () => {
    const hostile = "<img src=x onerror=alert(1)>.mp4";
    const { root } = listOf([item("f1", { name: hostile }), item("f2", { name: "\u202eevil\u202c.mp4" })]);
    expect(texts(root, ".name-text")).toEqual([hostile, "\u202eevil\u202c.mp4"]);
    expect(root.querySelector("img")).toBeNull();
  });

  it("shows a failed row's error and report link only while it is selected", () => {
    const failed = item("f1", { state: "failed", error: "Invalid data found when processing input" });
    expect(listOf([failed]).root.querySelector(".row-error")).toBeNull();
    const { root, reports } = listOf([failed], ["f1"]);
    expect(root.querySelector(".row-error span")?.textContent).toBe("Invalid data found when processing input");
    root.querySelector<HTMLElement>(".row-error .link-button")?.click();
    expect(reports).toEqual(["f1"]);
  });

  it("status cells follow each state", () => {
    const { root } = listOf([
      item("f1", { state: "running", pct: 42.7 }),
      item("f2", { state: "failed" }),
      item("f3", { state: "stopped" }),
      item("f4", { from: "mov" }),
    ]);
    expect(texts(root, ".cell-status")).toEqual(["42%", "Failed", "Stopped", "MOVWEBM"]);
  });
});
