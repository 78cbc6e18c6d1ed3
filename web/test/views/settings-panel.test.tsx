// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import type { ConversionSettings } from "../../src/conversion/settings";
import { DEFAULT_SETTINGS } from "../../src/conversion/settings";
import { drawPanel, type Panel, type PanelOptions } from "./panel";

let panel: Panel;
const open = (stored: Partial<ConversionSettings> = {}, options: PanelOptions = {}) =>
  (panel = drawPanel(stored, options));
afterEach(() => panel?.remove());

const advanced = (
  video: Partial<ConversionSettings["video"]> = {},
  rest: Partial<ConversionSettings> = {},
) => ({
  mode: "advanced" as const,
  video: { ...DEFAULT_SETTINGS.video, ...video },
  ...rest,
});

describe("the simple convert view", () => {
  it("has a block for each kind in the list, or for videos alone when the list is empty", () => {
    open();
    expect(panel.texts(".block-heading")).toEqual(["Videos become", "Quality"]);
    panel.redraw({ kinds: ["image"] });
    expect(panel.texts(".block-heading")).toEqual(["Images become", "Quality"]);
    panel.redraw({ kinds: ["image", "video", "audio"] });
    expect(panel.texts(".block-heading")).toEqual([
      "Videos become",
      "Audio files become",
      "Images become",
      "Quality",
    ]);
  });

  it("sets a kind's format with its button and describes the chosen one", () => {
    open({}, { kinds: ["audio"] });
    const flac = panel
      .all<HTMLButtonElement>(".format-grid button")
      .find((button) => button.textContent === "FLAC")!;
    expect(flac.title).toBe("Lossless, about half the size of WAV.");
    panel.click(flac);
    expect(panel.settings.formats).toEqual({ video: "mp4", audio: "flac", image: "jpg" });
    expect(flac.getAttribute("aria-checked")).toBe("true");
    expect(panel.texts(".block-note")[0]).toBe("Lossless, about half the size of WAV.");
  });

  // MKV is one of the six video buttons, so a format from beyond them shows the select's own style.
  it("shows a format chosen under Other formats… in the select, with no button pressed", () => {
    open();
    const other = panel.one<HTMLSelectElement>(".other-formats");
    expect(other.value).toBe("");
    expect(other.classList.contains("chosen")).toBe(false);
    panel.choose(other, "avi");
    expect(panel.settings.formats.video).toBe("avi");
    expect(other.value).toBe("avi");
    expect(other.classList.contains("chosen")).toBe(true);
    expect(panel.all(".format-grid [aria-checked='true']")).toEqual([]);
    expect(panel.texts(".block-note")[0]).toBe("Converts to AVI.");
    panel.choose(other, "mkv");
    expect(panel.texts(".format-grid [aria-checked='true']")).toEqual(["MKV"]);
    expect(other.value).toBe("");
    expect(panel.texts(".block-note")[0]).toBe("Keeps every audio and subtitle track.");
    expect(
      panel.all<HTMLOptGroupElement>(".other-formats optgroup").map((group) => group.label),
    ).toEqual(["Video", "Sound only", "Still image (first frame)"]);
  });

  it("moves through the format buttons with the arrow keys", () => {
    open();
    const grid = panel.one(".format-grid");
    panel.click(grid.children[0]);
    expect(grid.children[0].getAttribute("tabindex")).toBe("0");
    const act = (key: string) =>
      grid.children[0].dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
    act("ArrowRight");
    panel.redraw({});
    expect(panel.settings.formats.video).toBe("mov");
    expect(grid.children[1].getAttribute("tabindex")).toBe("0");
  });
});

describe("the simple compress view", () => {
  it("stores the number typed into MB per file, and 1 for nothing, 0 or text", () => {
    open({ task: "compress", compressBy: "size" });
    const field = panel.one<HTMLInputElement>(".compress-mb");
    for (const [typed, stored] of [
      ["10", 10],
      ["", 1],
      ["0", 1],
      ["0.5", 1],
      ["abc", 1],
      ["40", 40],
    ] as const) {
      panel.type(field, typed);
      expect(panel.settings.compressMb, JSON.stringify(typed)).toBe(stored);
    }
    panel.type(field, "");
    expect(field.value).toBe("");
  });

  it("offers the quick sizes, marking the one in use", () => {
    open({ task: "compress", compressBy: "size", compressMb: 25 });
    expect(panel.texts(".quick-size")).toEqual([
      "Discord 10 MB",
      "WhatsApp 16 MB",
      "Email 25 MB",
      "100 MB",
    ]);
    expect(panel.texts(".quick-size[aria-pressed='true']")).toEqual(["Email 25 MB"]);
    panel.click(panel.all(".quick-size")[1]);
    expect(panel.settings.compressMb).toBe(16);
    expect(panel.one<HTMLInputElement>(".compress-mb").value).toBe("16");
  });

  it("switches between strength and target size", () => {
    open({ task: "compress" });
    expect(panel.texts(".block-note")).toEqual([
      "Video up to 1080p, photos up to 2560 px. Saves a lot.",
    ]);
    const bySize = panel
      .all("[role='radio']")
      .find((radio) => radio.textContent === "Target size")!;
    panel.click(bySize);
    expect(panel.settings.compressBy).toBe("size");
    expect(panel.all(".compress-mb")).toHaveLength(1);
  });
});

describe("the advanced video section", () => {
  it.each([
    [
      "mp4",
      [
        "Become",
        "Codec",
        "Aim for",
        "Quality",
        "Resolution",
        "Frame rate",
        "Sound",
        "Bitrate",
        "Hardware encoding",
      ],
    ],
    ["mp3", ["Become", "Bitrate"]],
    ["wav", ["Become"]],
    ["png", ["Become"]],
    ["gif", ["Become", "Resolution", "Frame rate"]],
    [
      "mxf",
      [
        "Become",
        "Codec",
        "Aim for",
        "Quality",
        "Resolution",
        "Frame rate",
        "Sound",
        "Hardware encoding",
      ],
    ],
  ])("for %s shows only its rows", (format, rows) => {
    open(advanced({ format }), { kinds: ["video"] });
    expect(panel.rowLabels()).toEqual(rows);
  });

  it("offers an animation its own first resolution and frame rate", () => {
    open(advanced({ format: "gif" }), { kinds: ["video"] });
    expect(panel.rowControl<HTMLSelectElement>("Resolution").options[0].textContent).toBe(
      "Up to 480p",
    );
    expect(panel.rowControl<HTMLSelectElement>("Frame rate").options[0].textContent).toBe("12 fps");
  });

  it("hides the aim rows for a copied, ProRes or FFV1 codec and the frame rows for a copy", () => {
    open(advanced({ format: "mkv", codec: "prores" }), { kinds: ["video"] });
    expect(panel.rowLabels()).toEqual([
      "Become",
      "Codec",
      "Resolution",
      "Frame rate",
      "Sound",
      "Bitrate",
    ]);
    expect(panel.texts(".row-hint")).toContain("For editing apps. Very big files.");
    panel.choose(panel.rowControl("Codec"), "copy");
    expect(panel.rowLabels()).toEqual(["Become", "Codec", "Sound", "Bitrate"]);
  });

  it("shows Automatic for a stored codec the format does not allow, and keeps the stored one", () => {
    open(advanced({ format: "webm", codec: "hevc" }), { kinds: ["video"] });
    const codec = panel.rowControl<HTMLSelectElement>("Codec");
    expect(codec.value).toBe("auto");
    expect(codec.selectedOptions[0].textContent).toBe("Automatic");
    expect([...codec.options].map((option) => option.textContent)).toEqual([
      "Automatic",
      "VP9",
      "AV1",
      "Copy without re-encoding",
    ]);
    expect(panel.texts(".section-caption")[0]).toBe("WEBM, quality 23");
    expect(panel.settings.video.codec).toBe("hevc");
  });

  it("aims for a size per file, storing 1 for an empty field", () => {
    open(advanced(), { kinds: ["video"] });
    const aim = panel.all("[role='radio']").find((radio) => radio.textContent === "File size")!;
    panel.click(aim);
    expect(panel.settings.video.rate).toBe("size");
    panel.type(panel.rowControl("Each file"), "");
    expect(panel.settings.video.targetMb).toBe(1);
    expect(panel.texts(".section-caption")[0]).toBe("MP4, 1 MB");
  });

  it("words the quality number", () => {
    open(advanced(), { kinds: ["video"] });
    const slider = panel.rowControl<HTMLInputElement>("Quality");
    for (const [crf, text] of [
      ["14", "14 high"],
      ["20", "20 high"],
      ["21", "21 medium"],
      ["30", "30 low"],
      ["31", "31 very low"],
    ]) {
      panel.type(slider, crf);
      expect(panel.one(".crf-text").textContent).toBe(text);
    }
  });

  it("checks the hardware box only when an encoder applies, leaving the setting as it is", () => {
    open(advanced(), { kinds: ["video"] });
    const box = () => panel.rowControl<HTMLInputElement>("");
    expect([box().checked, box().disabled]).toEqual([false, true]);
    expect(panel.texts(".row-hint")).toContain(
      "No hardware encoder for this codec on this computer.",
    );
    expect(panel.settings.hardware).toBe(true);

    panel.redraw({ encoders: { h264: "h264_nvenc", hevc: null } });
    expect([box().checked, box().disabled]).toEqual([true, false]);
    expect(panel.texts(".row-hint")).toContain("NVIDIA NVENC: much faster, files slightly bigger.");
    panel.click(box());
    expect(panel.settings.hardware).toBe(false);

    panel.choose(panel.rowControl("Codec"), "hevc");
    expect(box().disabled).toBe(true);
  });
});

describe("the advanced audio and image sections", () => {
  it("switches audio between a bitrate and a size per file starting at 10 MB", () => {
    open({ mode: "advanced" }, { kinds: ["audio"] });
    expect(panel.rowLabels()).toEqual(["Become", "Aim for", "Bitrate"]);
    const size = panel
      .all(".section-content:not([hidden]) [role='radio']")
      .find((radio) => radio.textContent === "File size")!;
    panel.click(size);
    expect(panel.settings.audio.targetMb).toBe(10);
    expect(panel.rowLabels()).toEqual(["Become", "Aim for", "Each file"]);
    expect(panel.texts(".section-caption")[1]).toBe("MP3, 10 MB");
    panel.choose(panel.rowControl("Become"), "flac");
    expect(panel.rowLabels()).toEqual(["Become"]);
    expect(panel.texts(".section-caption")[1]).toBe("FLAC, lossless");
  });

  it("shows the image quality only for formats that have one", () => {
    open({ mode: "advanced" }, { kinds: ["image"] });
    expect(panel.rowLabels()).toEqual(["Become", "Quality", "Size"]);
    panel.choose(panel.rowControl("Become"), "png");
    expect(panel.rowLabels()).toEqual(["Become", "Size"]);
    panel.choose(panel.rowControl("Size"), "1920");
    expect(panel.settings.image).toEqual({ format: "png", quality: 85, maxSide: 1920 });
    expect(panel.texts(".section-caption")[2]).toBe("PNG, ≤1920 px");
  });
});

describe("the advanced all-files section", () => {
  const timeEntries = () => panel.all<HTMLInputElement>(".time-entry");
  const openAllFiles = () => panel.click(panel.all(".section-toggle")[3]);

  it("keeps the earlier trim for a text that is not a time, and marks the field", () => {
    open({ mode: "advanced" });
    const [start, end] = timeEntries();
    panel.type(start, "1:30");
    panel.leave(start);
    expect(panel.settings.trimStart).toBe(90);
    panel.type(start, "1:2:3:4");
    panel.leave(start);
    expect(panel.settings.trimStart).toBe(90);
    expect(start.classList.contains("bad")).toBe(true);
    expect(start.getAttribute("aria-invalid")).toBe("true");
    panel.type(start, "");
    panel.leave(start);
    expect(panel.settings.trimStart).toBe(0);
    expect(start.classList.contains("bad")).toBe(false);
    panel.type(end, "2:00");
    panel.leave(end);
    expect(panel.settings.trimEnd).toBe(120);
    expect(panel.texts(".section-caption")[3]).toBe("trimmed");
  });

  it("starts the time entries from the stored trim", () => {
    open({ mode: "advanced", trimStart: 75, trimEnd: 0 });
    expect(timeEntries().map((entry) => entry.value)).toEqual(["1:15", ""]);
  });

  it("drops refused characters from the name ending and shows the resulting name", () => {
    open({ mode: "advanced" });
    openAllFiles();
    const field = panel.rowControl<HTMLInputElement>("Name ending");
    panel.type(field, "_sm/all:");
    expect(panel.settings.suffix).toBe("_small");
    expect(field.value).toBe("_small");
    expect(field.maxLength).toBe(40);
    expect(panel.texts(".row-hint")).toContain("clip.mov is saved as clip_small.mp4");
    panel.choose(panel.rowControl("Become"), "same");
    expect(panel.texts(".row-hint")).toContain("clip.mov is saved as clip_small.mov");
    expect(panel.texts(".section-caption")[3]).toBe('names end with "_small"');
  });

  it("turns metadata off", () => {
    open({ mode: "advanced" });
    const box = panel.all<HTMLInputElement>(".checkbox").at(-2)!;
    panel.click(box);
    expect(panel.settings.keepMetadata).toBe(false);
    expect(panel.texts(".section-caption")[3]).toBe("no metadata");
  });

  it("turns the original's date off", () => {
    open({ mode: "advanced" });
    const box = panel.all<HTMLInputElement>(".checkbox").at(-1)!;
    expect(box.checked).toBe(true);
    panel.click(box);
    expect(panel.settings.keepDates).toBe(false);
    expect(panel.texts(".section-caption")[3]).toBe("new file dates");
  });
});

describe("the advanced sections", () => {
  const expanded = () =>
    panel.all(".section-toggle").map((toggle) => toggle.getAttribute("aria-expanded"));

  it("open for the kinds in the list, and follow the list when a kind arrives or leaves", () => {
    open({ mode: "advanced" });
    expect(expanded()).toEqual(["true", "false", "false", "false"]);
    panel.redraw({ kinds: ["audio"] });
    expect(expanded()).toEqual(["false", "true", "false", "false"]);
    panel.click(panel.all(".section-toggle")[3]);
    panel.click(panel.all(".section-toggle")[1]);
    expect(expanded()).toEqual(["false", "false", "false", "true"]);
    panel.redraw({ kinds: ["audio", "image"] });
    expect(expanded()).toEqual(["false", "false", "true", "true"]);
  });

  it("name every control and point every label at its control", () => {
    open({ mode: "advanced" }, { kinds: ["video", "audio", "image"] });
    panel.click(panel.all(".section-toggle")[3]);
    for (const label of panel.all<HTMLLabelElement>("label[for]")) {
      expect(
        panel.container.querySelector(`[id="${label.htmlFor}"]`),
        label.textContent!,
      ).not.toBeNull();
    }
    const unnamed = panel.all<HTMLElement>("input, select").filter((control) => {
      const labelled =
        control.getAttribute("aria-labelledby") ?? control.getAttribute("aria-label");
      return !labelled && !panel.container.querySelector(`label[for="${control.id}"]`);
    });
    expect(unnamed).toEqual([]);
  });
});

describe("the output folder bar", () => {
  it("reads Next to each original, or the folder's name with its path as tooltip and a Reset", () => {
    open();
    expect(panel.one(".folder-name").textContent).toBe("Next to each original");
    expect(panel.all(".folder-reset")).toEqual([]);
    panel.click(panel.one(".folder-change"));
    expect(panel.folderPicks).toBe(1);

    panel.redraw({ settings: { ...panel.settings, outDir: "/home/me/Exports/" } });
    expect(panel.one(".folder-name").textContent).toBe("Exports");
    expect(panel.one<HTMLElement>(".folder-name").title).toBe("/home/me/Exports/");
    panel.click(panel.one(".folder-reset"));
    expect(panel.settings.outDir).toBeNull();
  });
});

describe("during a run", () => {
  it.each([
    ["simple convert", {}],
    ["simple compress by size", { task: "compress", compressBy: "size" }],
    ["advanced", { mode: "advanced", outDir: "/out" }],
  ] as const)(
    "disables every control of the %s view, while sections still open and close",
    (_, stored) => {
      open(stored, { busy: true, kinds: ["video", "audio", "image"] });
      const expanded = () =>
        panel.all(".section-toggle").map((toggle) => toggle.getAttribute("aria-expanded"));
      const before = expanded();
      for (const toggle of panel.all(".section-toggle")) panel.click(toggle);
      expect(expanded()).toEqual(before.map((state) => (state === "true" ? "false" : "true")));
      const controls = panel
        .all<HTMLButtonElement>("button, input, select")
        .filter((control) => !control.classList.contains("section-toggle"));
      expect(controls.length).toBeGreaterThan(3);
      expect(
        controls.filter((control) => !control.disabled).map((control) => control.outerHTML),
      ).toEqual([]);
    },
  );
});
