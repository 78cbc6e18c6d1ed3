// Serves an engine archive from the stand-in service: Debian's real programs and 3 MB that does
// not compress, so the download spans several progress events.
import { execFileSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { copyFile, mkdir, readFile, stat, writeFile } from "node:fs/promises";
import path from "node:path";

export const PLATFORM = process.arch === "arm64" ? "linux-aarch64" : "linux-x86_64";

/** Resolves with the archive's size. `sha256` replaces the real digest in the manifest. */
export async function serveEngine(service, version, { sha256 } = {}) {
  const tree = path.join(service.dir, "tree");
  await mkdir(path.join(tree, "bin"), { recursive: true });
  await copyFile("/usr/bin/ffmpeg", path.join(tree, "bin/ffmpeg"));
  await copyFile("/usr/bin/ffprobe", path.join(tree, "bin/ffprobe"));
  await writeFile(path.join(tree, "padding"), randomBytes(3 * 1024 * 1024));
  const archive = path.join(service.dir, "engine.tar.xz");
  execFileSync("tar", ["-cJf", archive, "-C", tree, "bin/ffmpeg", "bin/ffprobe", "padding"]);
  const digest =
    sha256 ??
    createHash("sha256")
      .update(await readFile(archive))
      .digest("hex");
  await service.setRoutes({
    "/ffmpeg-manifest.json": {
      json: {
        version,
        platforms: {
          [PLATFORM]: [
            {
              url: "{base}/engine.tar.xz",
              sha256: digest,
              files: { ffmpeg: "bin/ffmpeg", ffprobe: "bin/ffprobe" },
            },
          ],
        },
      },
    },
    "/engine.tar.xz": { file: archive },
  });
  return (await stat(archive)).size;
}
