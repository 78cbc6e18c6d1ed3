/*
 * Installs the engine the service's manifest offers, and adds commands for its status, latest
 * version and installation. An install locks the data folder, unpacks every archive into a staging
 * folder, writes the version, then seals and runs the programs there. Only after that does the
 * staging folder replace the engine folder, so a step that fails earlier returns before the swap.
 * Each step passes its error up, and the first one ends the install.
 */
#include "ffmpeg/installer.h"

#include <filesystem>
#include <utility>

#include "ffmpeg/archive_download.h"
#include "ffmpeg/archive_extract.h"
#include "ffmpeg/engine_folder.h"
#include "ffmpeg/engine_manifest.h"
#include "ffmpeg/engine_status.h"
#include "ffmpeg/install_error.h"
#include "ffmpeg/platform_key.h"
#include "ffmpeg/run_check.h"
#include "install/staging_folder.h"
#include "net/http_client.h"
#include "net/service_url.h"
#include "platform/files.h"

namespace reelwise::ffmpeg {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAlreadyRunning =
    "an FFmpeg install is already running; wait for it to finish";
constexpr const char* kMissingFiles = "the FFmpeg archive did not contain the expected files";
// Starts with a space because the program's name goes in front: "ffprobe was downloaded but does
// not run on this computer".
constexpr const char* kDoesNotRun = " was downloaded but does not run on this computer";

// Downloads, checks and unpacks one archive into the staging folder, then deletes it.
Status install_archive(net::HttpClient& client, const EngineArchive& archive,
                       const fs::path& download, const fs::path& staging,
                       const ProgressSink& progress) {
  auto downloaded = download_archive(client, archive, download, progress);
  if (!downloaded) return Error{downloaded.error()};
  // Zero counts mark the change of step; with two archives the extract step is reported twice,
  // once after each download.
  progress({.received = 0, .total = 0, .step = kStepExtract});

  auto written =
      extract_engine_files(download, archive_format_of(archive.url), archive.files, staging);
  if (!written) return Error{written.error()};
  // Success needs every file the manifest lists for this archive: 1 written of 2 listed fails the
  // install.
  if (written.value() < archive.files.size()) return Error{kMissingFiles};
  std::error_code ignored;
  // The archive lies inside the staging folder, which becomes the engine folder, so it would
  // otherwise be installed too. A failed removal does not fail the install.
  fs::remove(download, ignored);
  return {};
}

// Seals the folder, so the programs can run but not be changed, then proves they start: ffmpeg
// first, ffprobe only after it.
Status prove_programs_run(const fs::path& folder) {
  // Sealing comes first so that the check runs the programs in the state they are installed in.
  if (auto sealed = seal_engine_folder(folder); !sealed) return sealed;
  for (const char* program : kEnginePrograms) {
    if (!passes_run_check(folder / engine_file_name(program)))
      return Error{program + std::string(kDoesNotRun)};
  }
  return {};
}

Json progress_payload(const InstallProgress& progress) {
  return Json{{"received", progress.received},
              {"total", progress.total},
              {"step", std::string(progress.step)}};
}

// The lock on the data folder that every running copy of the program takes before it touches
// the staging folder, so two copies never install at once.
Result<platform::FolderLock> lock_data_folder(const fs::path& engine) {
  const fs::path data = engine.parent_path();
  std::error_code failed;
  fs::create_directories(data, failed);
  // The error code decides, not the return value, which is also false when the folder already
  // exists.
  if (failed) return install_file_error(failed.value());
  auto lock = platform::FolderLock::try_take(data);
  if (!lock) return Error{kAlreadyRunning};
  return std::move(*lock);
}

}  // namespace

// The lock is declared before the client and the staging folder, so it is released after both are
// gone, on early returns too. The stop token is handed to the HTTP client alone.
Result<std::string> Installs::install(const ProgressSink& progress, std::stop_token stop) {
  auto engine = engine_dir();
  if (!engine) return Error{engine.error()};
  auto lock = lock_data_folder(engine.value());
  if (!lock) return Error{lock.error()};

  auto client = net::HttpClient::create(std::move(stop));
  if (!client) return Error{client.error()};
  auto manifest = fetch_engine_manifest(client.value(), net::service_url());
  if (!manifest) return Error{manifest.error()};
  auto offered = manifest.value().platforms.find(kPlatformKey);
  // A platform without a build ends here, before a staging folder is made.
  if (offered == manifest.value().platforms.end()) {
    return Error{std::string("no FFmpeg build for ") + kPlatformKey};
  }

  auto staging_folder =
      install::StagingFolder::create(staging_dir_for(engine.value()), kInstallFileErrors);
  if (!staging_folder) return Error{staging_folder.error()};
  const fs::path& staging = staging_folder.value().path();

  const auto& archives = offered->second;
  for (std::size_t number = 0; number < archives.size(); ++number) {
    // Numbered by position, archive-0, archive-1 and so on, so names within one install never
    // collide.
    fs::path download = staging / ("archive-" + std::to_string(number));
    if (auto installed =
            install_archive(client.value(), archives[number], download, staging, progress);
        !installed) {
      return Error{installed.error()};
    }
  }
  // Must precede prove_programs_run, which seals the folder; the version then moves into place
  // together with its programs.
  if (auto written = write_version_file(staging, manifest.value().version); !written) {
    return Error{written.error()};
  }
  if (auto proved = prove_programs_run(staging); !proved) return Error{proved.error()};
  if (auto swapped = install::swap_into_place(staging, engine.value()); !swapped) {
    return Error{swapped.error()};
  }
  return manifest.value().version;
}

// Takes no install lock and creates no folder; it just reads the manifest's version.
Result<std::string> latest_engine_version(std::stop_token stop) {
  auto client = net::HttpClient::create(std::move(stop));
  if (!client) return Error{client.error()};
  auto manifest = fetch_engine_manifest(client.value(), net::service_url());
  if (!manifest) return Error{manifest.error()};
  return manifest.value().version;
}

// The install handler refers to installs and events, so both must outlive it; the stop token is
// captured by value.
void add_installer_commands(CommandTable& table, Installs& installs, EventSink& events,
                            std::stop_token closing) {
  table.add({.name = "ffmpeg_status",
             .args = {},
             .runs = RunsOn::kTask,
             .handler = [](const Json&, const Reply& reply) { reply(engine_status()); }});
  table.add({.name = "ffmpeg_latest",
             .args = {},
             .runs = RunsOn::kTask,
             .handler = [closing](const Json&, const Reply& reply) {
               auto version = latest_engine_version(closing);
               if (!version) return reply(Error{version.error()});
               reply(Json(version.value()));
             }});
  table.add({.name = "install_ffmpeg",
             .args = {},
             .runs = RunsOn::kTask,
             .handler = [&installs, &events, closing](const Json&, const Reply& reply) {
               auto version = installs.install(
                   [&events](const InstallProgress& progress) {
                     events.emit("ffmpeg-install", progress_payload(progress));
                   },
                   closing);
               // The reply waits until install returns; until then the page hears of progress
               // through the ffmpeg-install events.
               if (!version) return reply(Error{version.error()});
               reply(Json(version.value()));
             }});
}

}  // namespace reelwise::ffmpeg
