#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "lib/json.h"
#include "lib/result.h"
#include "update/release_manifest.h"

namespace reelwise::update {

#ifdef _WIN32
// The switch that starts a release's installer in passive mode: it shows only its progress, asks
// nothing, and starts the new version when it is done.
inline constexpr const char* kInstallerPassiveSwitch = "/PASSIVE";
#endif

struct UpdaterConfig {
  std::string current_version;  // a semantic version
  std::string public_key;       // base64 text of a minisign public-key file; empty: no updates
  std::string service_url;      // scheme and host, no trailing slash
  // The installed copy to replace; nothing when this copy is updated some other way (by the
  // package manager, or not at all), and then no update is ever offered.
  std::optional<std::filesystem::path> app_dir;
  bool https_only = true;  // the release manifest and the archive over https only
  // The whole check, from connecting to the manifest's last byte, ends within this, so a server
  // that sends its answer a byte at a time cannot hold it open.
  std::chrono::milliseconds check_time_limit{60'000};
#ifdef _WIN32
  // Ends the application with exit code 0 once the update's installer has started, so that the
  // installer can replace the app's files. Required for an updatable copy.
  std::function<void()> end_app = nullptr;
#endif
};

// Takes the progress messages of a download, in order: {"event": "start", "size": N or null},
// then {"event": "progress", "bytes": N} per piece received, then {"event": "finish"}.
using UpdateProgressSink = std::function<void(Json)>;

// Checks the service for a newer version of the program and installs it in place of the running
// copy. Pending updates found by checks stay until the updater goes away. Thread-safe.
class Updater {
 public:
  explicit Updater(UpdaterConfig config);

  // Asks the service's "/desktop/latest.json". Null when no update is available (status 204, a
  // version that is not newer, a copy that cannot update itself, a build without a key);
  // otherwise the update record: `handle`, `current_version`, `version`, `date`, `notes` and the
  // whole `manifest`. A manifest larger than 1 MiB, or a check that takes longer than the
  // configured time limit, fails. Fails with the client's text, a status text, the manifest's
  // reading error,
  // or, for a newer version, when the signature is not the build key's or its trusted comment
  // does not name that version ("Reelwise VERSION").
  Result<Json> check(std::stop_token stop = {});

  // Downloads the update that `handle` stands for, verifies its signature, unpacks it beside the
  // app folder and swaps it in. The archive may not pass the size its manifest entry announces,
  // or 512 MiB when it announces none; it is counted as it arrives. Answers null once the new copy
  // is in place; the running process goes on until it is restarted. Any failure leaves the app
  // folder as it was.
  // On Windows the download is the signed installer instead: once its signature holds it is
  // started in passive mode (kInstallerPassiveSwitch) and the configured end_app ends the
  // application, so in the app this does not return after the installer started.
  Result<Json> download_and_install(std::uint64_t handle, const UpdateProgressSink& progress,
                                    std::stop_token stop = {});

 private:
  std::optional<Release> pending(std::uint64_t handle);

  const UpdaterConfig config_;
  std::mutex installing_;  // held for the whole of an install: one at a time
  std::mutex lock_;
  std::uint64_t next_handle_ = 1;             // guarded by lock_
  std::map<std::uint64_t, Release> pending_;  // guarded by lock_
};

}  // namespace reelwise::update
