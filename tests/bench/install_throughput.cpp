// Installs an engine archive of about 150 MB from the stand-in service on loopback and prints
// the peak resident memory the install added, and how fast it downloads and hashes compared
// with `curl -s URL | sha256sum`.
//   install_throughput [rounds]   (default 3; the best round of each counts)
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ffmpeg/installer.h"
#include "ffmpeg/platform_key.h"
#include "process_memory.h"
#include "stand_in_service.h"

namespace {

namespace fs = std::filesystem;
using reelwise::Json;
using Clock = std::chrono::steady_clock;
using reelwise::bench::reset_peak;
using reelwise::bench::status_kb;

// Builds one archive, serves it with a manifest that names its hash, then times a curl pipeline
// and the installer on that same URL in turn, round after round. Before each install the resident
// size is read and the peak counter reset, so the memory figure covers the install alone. Times
// keep their minimum over the rounds and memory its maximum. A failing command or install ends the
// program before the summary is printed.
constexpr std::size_t kPaddingBytes = 150 * 1024 * 1024;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ffmpeg, ffprobe and 150 MiB of bytes that do not compress, stored uncompressed in a ZIP.
fs::path build_archive(const fs::path& work, const fs::path& served) {
  fs::path tree = work / "tree";
  fs::create_directories(tree);
  fs::copy_file("/usr/bin/ffmpeg", tree / "ffmpeg");
  fs::copy_file("/usr/bin/ffprobe", tree / "ffprobe");
  {
    std::ofstream padding(tree / "padding", std::ios::binary);
    // The fixed seed gives the same padding on every run, so figures from different runs compare.
    std::mt19937_64 random(1);
    // 131072 words of 8 bytes make a 1 MiB block, so the loop below writes exactly 150 whole
    // blocks.
    std::vector<std::uint64_t> block(1 << 17);
    for (std::size_t written = 0; written < kPaddingBytes; written += block.size() * 8) {
      for (auto& word : block) word = random();
      padding.write(reinterpret_cast<const char*>(block.data()), block.size() * 8);
    }
  }
  fs::path archive = served / "engine.zip";
  // Zipping from inside the tree stores bare names such as "ffmpeg", which the manifest's "files"
  // entries in main rely on.
  std::string command = "cd '" + tree.string() + "' && zip -q -0 -X '" + archive.string() +
                        "' ffmpeg ffprobe padding";
  if (std::system(command.c_str()) != 0) std::exit(1);
  fs::remove_all(tree);
  return archive;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  reelwise::testing::TempDir data;
  reelwise::testing::TempDir work;
  reelwise::testing::StandInService service;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  setenv("REELWISE_SERVICE_URL", service.url().c_str(), 1);

  fs::path archive = build_archive(work.path(), service.files().path());
  std::string url = service.url() + "/engine.zip";
  service.set_routes({{"/engine.zip", {{"file", archive.string()}}},
                      {"/ffmpeg-manifest.json",
                       {{"json",
                         {{"version", "bench"},
                          {"platforms",
                           {{reelwise::ffmpeg::kPlatformKey,
                             {{{"url", url},
                               {"sha256", reelwise::testing::sha256_of(archive)},
                               {"files", {{"ffmpeg", "ffmpeg"}, {"ffprobe", "ffprobe"}}}}}}}}}}}}});
  double size_mb = static_cast<double>(fs::file_size(archive)) / 1e6;
  std::printf("archive: %.1f MB (ZIP, stored) on %s\n", size_mb, service.url().c_str());

  double best_curl = 1e9;
  double best_download = 1e9;
  double best_install = 1e9;
  long peak_added_kb = 0;
  reelwise::ffmpeg::Installs installs;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    std::string curl = "curl -s '" + url + "' | sha256sum > /dev/null";
    if (std::system(curl.c_str()) != 0) return 1;
    best_curl = std::min(best_curl, seconds_since(start));

    long before_kb = status_kb("VmRSS");
    reset_peak();
    start = Clock::now();
    double download = 0;
    auto version = installs.install([&](const reelwise::ffmpeg::InstallProgress& progress) {
      if (progress.step == reelwise::ffmpeg::kStepExtract) download = seconds_since(start);
    });
    double install = seconds_since(start);
    if (!version) {
      std::printf("install failed: %s\n", version.error().c_str());
      return 1;
    }
    peak_added_kb = std::max(peak_added_kb, status_kb("VmHWM") - before_kb);
    best_download = std::min(best_download, download);
    best_install = std::min(best_install, install);
  }

  std::printf("curl -s URL | sha256sum:       %6.2f s  %7.1f MB/s\n", best_curl,
              size_mb / best_curl);
  std::printf("install, download + hash:      %6.2f s  %7.1f MB/s  ratio %.2f (target >= 0.8)\n",
              best_download, size_mb / best_download, best_curl / best_download);
  std::printf("install, whole (with checks):  %6.2f s\n", best_install);
  std::printf("peak resident memory added during the install: %.1f MB (target < 32 MB)\n",
              static_cast<double>(peak_added_kb) / 1024);
  return 0;
}
