// The engine's image-sequence reader takes a picture whose name holds a number pattern ("x%d.png")
// for a numbered series (x0.png, x1.png, …), and so reads a neighbour of the file, or nothing.
// Naming that reader and switching its patterns off makes it read the file itself. Pure.
import { extensionOf, fileNameOf } from "./formats";

/**
 * The extensions for which the engine picks the image-sequence reader when the name holds a
 * pattern. Every other reader takes the name as it is, and would refuse the pattern option.
 */
const SEQUENCE_READER_EXTENSIONS: readonly string[] = [
  "jpg",
  "jpeg",
  "png",
  "webp",
  "jxl",
  "tiff",
  "tif",
  "dng",
  "bmp",
  "jp2",
  "j2k",
  "qoi",
  "tga",
  "ppm",
  "pgm",
  "pbm",
  "pnm",
  "pcx",
  "sgi",
  "exr",
  "dds",
  "dpx",
];

/** The input options that make the engine read the file at `path` by its literal name. */
export function literalNameArgs(path: string): string[] {
  const patterned = fileNameOf(path).includes("%");
  if (!patterned || !SEQUENCE_READER_EXTENSIONS.includes(extensionOf(path))) return [];
  return ["-f", "image2", "-pattern_type", "none"];
}
