// @vitest-environment happy-dom
import { describe, expect, it } from "vitest";
import type { OutputSummary } from "../../src/conversion/summary";
import { DetailsPanel } from "../../src/views/list/details-panel";
import { item, probe } from "../app/items";
import { mount } from "./render";

const summary: OutputSummary = {
  ext: "mp4",
  fileName: "clip.mp4",
  folder: null,
  rows: [{ label: "Format", value: "MP4 video" }],
  estimate: { bytes: 3 * 1048576, target: false },
  note: null,
};
const sized = probe({ size: 8 * 1048576 });
const panel = (root: HTMLElement) => root.querySelector("section")?.textContent ?? "";

describe("details panel", () => {
  it("shows nothing without an item or a summary", () => {
    expect(
      mount(<DetailsPanel item={null} summary={null} selected={0} onReveal={() => {}} />).innerHTML,
    ).toBe("");
  });

  it.each([
    [0, "Select a file to see its own result"],
    [1, ""],
    [3, "3 files selected, showing the first"],
  ])("with %i selected the note reads %j", (selected, note) => {
    const root = mount(
      <DetailsPanel item={item("f1")} summary={summary} selected={selected} onReveal={() => {}} />,
    );
    expect(root.querySelector(".details-note")?.textContent).toBe(note);
  });

  it("a refusal shows only its reason", () => {
    const root = mount(
      <DetailsPanel
        item={item("f1")}
        summary={{ reason: "A sound file can't become GIF." }}
        selected={1}
        onReveal={() => {}}
      />,
    );
    expect(root.querySelector(".details-refusal")?.textContent).toBe(
      "A sound file can't become GIF.",
    );
    expect(root.querySelector(".details-size")).toBeNull();
  });

  it.each([
    [
      "an estimate",
      item("f1", { probe: sized }),
      summary,
      ["\u2248 3.0 MB", "estimate, now 8.0 MB", "\u221262%"],
    ],
    [
      "a target size",
      item("f1", { probe: sized }),
      { ...summary, estimate: { bytes: 10 * 1048576, target: true } },
      ["10 MB", "target size, now 8.0 MB", "+25%"],
    ],
    [
      "no estimate",
      item("f1", { probe: sized }),
      { ...summary, estimate: null },
      ["Size depends on the content (now 8.0 MB)"],
    ],
    [
      "no estimate and no probe",
      item("f1"),
      { ...summary, estimate: null },
      ["Size depends on the content"],
    ],
  ] as const)("before converting, with %s", (_, queued, shown, lines) => {
    const root = mount(
      <DetailsPanel item={queued} summary={shown} selected={1} onReveal={() => {}} />,
    );
    expect([...root.querySelectorAll(".details-size p")].map((p) => p.textContent)).toEqual(lines);
  });

  it("a finished item shows its real output name, the size reached and Show file", () => {
    const shown: string[] = [];
    const done = item("f1", {
      state: "done",
      probe: sized,
      output: "/media/out/clip (1).mp4",
      outSize: 3 * 1048576,
    });
    const root = mount(
      <DetailsPanel
        item={done}
        summary={{ ...summary, folder: "out" }}
        selected={1}
        onReveal={(path) => shown.push(path)}
      />,
    );
    expect(root.querySelector(".details-name")?.textContent).toBe("clip (1).mp4");
    expect(root.querySelector(".details-name")?.getAttribute("title")).toBe(
      "/media/out/clip (1).mp4",
    );
    expect(root.querySelector(".details-folder")?.textContent).toBe("in out");
    expect(root.querySelector(".size-done")?.textContent).toBe("3.0 MB");
    expect(panel(root)).toContain("was 8.0 MB, \u221262%");
    root.querySelector<HTMLButtonElement>(".details-show")?.click();
    expect(shown).toEqual(["/media/out/clip (1).mp4"]);
  });
});
