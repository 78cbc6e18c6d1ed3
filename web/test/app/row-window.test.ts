import { describe, expect, it } from "vitest";
import { ROW_HEIGHT, rowOffsets, rowsInView, scrollToShow } from "../../src/app/row-window";

const even = (count: number) => rowOffsets(Array.from({ length: count }, () => ROW_HEIGHT));

describe("row window", () => {
  it("places each row after the ones above it, tall rows included", () => {
    expect(rowOffsets([37, 63, 37])).toEqual([0, 37, 100, 137]);
    expect(rowOffsets([])).toEqual([0]);
  });

  it.each([
    // offsets, top, height, margin, rows drawn
    { name: "an empty list", offsets: even(0), top: 0, height: 500, margin: 0, rows: [0, 0] },
    {
      name: "a list shorter than the view",
      offsets: even(5),
      top: 0,
      height: 500,
      margin: 400,
      rows: [0, 5],
    },
    {
      name: "the top of a long list",
      offsets: even(10_000),
      top: 0,
      height: 370,
      margin: 0,
      rows: [0, 11],
    },
    {
      name: "a row cut by the view's top edge",
      offsets: even(10_000),
      top: 50,
      height: 370,
      margin: 0,
      rows: [1, 12],
    },
    {
      name: "the margins",
      offsets: even(10_000),
      top: 3700,
      height: 370,
      margin: 74,
      rows: [98, 113],
    },
    {
      name: "the end of a long list",
      offsets: even(10_000),
      top: 369_630,
      height: 370,
      margin: 74,
      rows: [9988, 10_000],
    },
    {
      name: "a view past the end",
      offsets: even(100),
      top: 99_999,
      height: 370,
      margin: 0,
      rows: [99, 100],
    },
    {
      name: "a tall row above",
      offsets: rowOffsets([37, 137, 37, 37]),
      top: 174,
      height: 30,
      margin: 0,
      rows: [2, 3],
    },
  ])("draws the rows that meet the view: $name", ({ offsets, top, height, margin, rows }) => {
    const { first, end } = rowsInView(offsets, top, height, margin);
    expect([first, end]).toEqual(rows);
  });

  it.each([
    { name: "a row in view stays put", index: 3, top: 0, height: 370, expected: 0 },
    { name: "a row above comes to the top", index: 3, top: 500, height: 370, expected: 111 },
    { name: "a row below comes to the bottom", index: 20, top: 0, height: 370, expected: 407 },
    { name: "a row cut at the bottom shows whole", index: 9, top: 0, height: 350, expected: 20 },
    {
      name: "a row taller than the view shows its top",
      index: 1,
      top: 0,
      height: 20,
      expected: 37,
    },
  ])("scrolls to show a row: $name", ({ index, top, height, expected }) => {
    expect(scrollToShow(even(100), index, top, height)).toBe(expected);
  });
});
