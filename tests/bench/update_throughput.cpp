// Downloads, verifies and unpacks an update archive of about 100 MB from the stand-in service on
// loopback through the updater, and prints how long it takes compared with
// `curl -s URL | minisign -V` of the same file, and the peak resident memory the update added,
// also for a quarter of the size to show that it does not grow with the archive.
//   update_throughput [rounds]   (default 3; the best round of each counts)
#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "minisign_keys.h"
#include "process_memory.h"
#include "stand_in_service.h"
#include "update/updater.h"

namespace {

namespace fs = std::filesystem;
using reelwise::Json;
using reelwise::bench::reset_peak;
using reelwise::bench::status_kb;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// An app folder's archive: the program, padded with `bytes` that do not compress, as xz at its
// fastest level (the bytes are stored, so unpacking costs what it would for a real release).
void write_archive(const fs::path& archive, std::size_t bytes) {
  std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                        &archive_write_free);
  archive_write_add_filter_xz(writer.get());
  archive_write_set_filter_option(writer.get(), "xz", "compression-level", "0");
  archive_write_set_format_pax_restricted(writer.get());
  archive_write_open_filename(writer.get(), archive.c_str());
  std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                      &archive_entry_free);
  archive_entry_set_pathname(entry.get(), "./reelwise");
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0755);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes));
  archive_write_header(writer.get(), entry.get());
  std::mt19937_64 random(1);
  std::vector<std::uint64_t> block(1 << 17);
  for (std::size_t written = 0; written < bytes; written += block.size() * 8) {
    for (auto& word : block) word = random();
    archive_write_data(writer.get(), block.data(), std::min(block.size() * 8, bytes - written));
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) std::exit(1);
}

struct Figures {
  double baseline = 1e9;  // seconds, best round
  double update = 1e9;    // seconds, best round
  long peak_added_kb = 0;
};

// Serves the archive, then times the baseline and the updater in turn, `rounds` times.
bool measure(std::size_t bytes, int rounds, Figures& figures) {
  reelwise::testing::TempDir prefix;
  reelwise::testing::StandInService service;
  reelwise::testing::MinisignKey key;
  const fs::path archive = service.files().path() / "update.tar.xz";
  write_archive(archive, bytes);
  const std::string signature = key.sign(archive, "Reelwise 2.0.0");
  const std::string url = service.url() + "/update.tar.xz";
  service.set_routes(
      {{"/update.tar.xz", {{"file", archive.string()}}},
       {"/desktop/latest.json",
        {{"json",
          {{"version", "2.0.0"},
           {"platforms", {{"linux-x86_64-tar", {{"url", url}, {"signature", signature}}}}}}}}}});
  const fs::path public_key = key.public_key_file();
  const fs::path signature_file = key.last_signature_file();
  const fs::path app_dir = prefix.path() / "lib" / "reelwise";
  fs::create_directories(app_dir);
  std::printf("archive: %.1f MB (tar.xz) on %s\n",
              static_cast<double>(fs::file_size(archive)) / 1e6, service.url().c_str());

  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    std::string baseline = "curl -s '" + url + "' | minisign -V -q -p '" + public_key.string() +
                           "' -x '" + signature_file.string() + "' -m /dev/stdin";
    if (std::system(baseline.c_str()) != 0) {
      std::printf("the baseline failed: %s\n", baseline.c_str());
      return false;
    }
    figures.baseline = std::min(figures.baseline, seconds_since(start));

    reelwise::update::Updater updater({.current_version = "1.0.0",
                                       .public_key = key.public_key(),
                                       .service_url = service.url(),
                                       .app_dir = app_dir,
                                       .https_only = false});
    long before_kb = status_kb("VmRSS");
    reset_peak();
    start = Clock::now();
    auto record = updater.check();
    if (!record || record.value().is_null()) {
      std::printf("the check failed: %s\n", record ? "no update" : record.error().c_str());
      return false;
    }
    auto installed =
        updater.download_and_install(record.value()["handle"].get<std::uint64_t>(), [](Json) {});
    double elapsed = seconds_since(start);
    if (!installed) {
      std::printf("the update failed: %s\n", installed.error().c_str());
      return false;
    }
    figures.update = std::min(figures.update, elapsed);
    figures.peak_added_kb = std::max(figures.peak_added_kb, status_kb("VmHWM") - before_kb);
    if (fs::file_size(app_dir / "reelwise") != bytes) {
      std::printf("the update did not unpack the whole program\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

  Figures small;
  Figures large;
  if (!measure(25 * 1000 * 1000, rounds, small) || !measure(100 * 1000 * 1000, rounds, large)) {
    return 1;
  }
  std::printf("curl -s URL | minisign -V:                 %6.2f s\n", large.baseline);
  std::printf("check, download, verify, unpack and swap:  %6.2f s  ratio %.2f (target <= 1.2)\n",
              large.update, large.update / large.baseline);
  std::printf(
      "peak resident memory added: %.1f MB for 25 MB, %.1f MB for 100 MB "
      "(target: flat, < 32 MB)\n",
      static_cast<double>(small.peak_added_kb) / 1024,
      static_cast<double>(large.peak_added_kb) / 1024);
  return 0;
}
