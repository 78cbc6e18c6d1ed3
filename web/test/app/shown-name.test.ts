import { describe, expect, it } from "vitest";
import { shownName } from "../../src/app/shown-name";

describe("shownName", () => {
  it.each([
    ["holiday\nclip.mp4", "holiday␊clip.mp4"],
    ["a\r\nb.mov", "a␍␊b.mov"],
    ["tab\there.wav", "tab␉here.wav"],
    ["bell\u0007\u007f.png", "bell␇␡.png"],
    ["東京 «été» [1].mp4", "東京 «été» [1].mp4"],
  ])("draws %j as %j", (name, shown) => {
    expect(shownName(name)).toBe(shown);
  });
});
