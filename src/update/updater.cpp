#include "update/updater.h"

#include <string_view>
#include <utility>

#include "install/download.h"
#include "install/staging_folder.h"
#include "net/http_client.h"
#include "update/app_folder.h"
#include "update/archive_unpack.h"
#include "update/minisign.h"
#include "update/semver.h"
#include "update/update_error.h"

#ifdef _WIN32
#include "platform/detached_start.h"
#endif

namespace reelwise::update {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifestPath = "/desktop/latest.json";
// A release manifest is a few lines; an update archive holds the app folder, tens of MiB.
constexpr std::uint64_t kMaxManifestBytes = 1024 * 1024;
constexpr std::uint64_t kMaxArchiveBytes = 512ULL * 1024 * 1024;
// What the release's url names: on Windows its installer, elsewhere an archive of the app folder.
#ifdef _WIN32
constexpr const char* kDownloadFileName = "reelwise-setup.exe";
#else
constexpr const char* kDownloadFileName = "update.tar.xz";
#endif

// Whether the build may fetch from `url`: a release build fetches over https only.
Status may_fetch(const UpdaterConfig& config, const std::string& url) {
  if (config.https_only && !url.starts_with("https://")) {
    return Error{"updates are only fetched over https, not from " + url};
  }
  return {};
}

// The signature must be one the build's key made, and its trusted comment must name the offered
// version the way the release script signs it, "Reelwise VERSION" (a leading "v" of the
// manifest's version left out). Without this, the signed archive of an older release could be
// offered under any newer version.
Status signed_for_offered_version(const UpdaterConfig& config, const Release& release) {
  auto key = read_public_key(config.public_key);
  if (!key) return Error{key.error()};
  auto signature = read_signature(release.signature);
  if (!signature) return Error{signature.error()};
  if (auto verified = verify_trusted_comment(key.value(), signature.value()); !verified) {
    return verified;
  }
  std::string_view version = release.version;
  if (version.starts_with('v')) version.remove_prefix(1);
  const std::string expected = "Reelwise " + std::string(version);
  const std::string& signed_for = signature.value().trusted_comment;
  if (signed_for != expected) {
    return Error{"the update's signature is for \"" + signed_for + "\", not for " + expected};
  }
  return {};
}

Json update_record(std::uint64_t handle, const std::string& current, const Release& release) {
  return Json{{"handle", handle},
              {"current_version", current},
              {"version", release.version},
              {"date", release.pub_date.empty() ? Json() : Json(release.pub_date)},
              {"notes", release.notes},
              {"manifest", release.manifest}};
}

// Streams the archive into `destination`, feeding every piece to the signature check and telling
// `progress` about it, then verifies the signature. The archive may not pass `max_bytes`.
Status download(const UpdaterConfig& config, const std::string& url, std::uint64_t max_bytes,
                const fs::path& destination, SignedFile& signed_file,
                const UpdateProgressSink& progress, std::stop_token stop) {
  auto client = net::HttpClient::create(std::move(stop), {.https_only = config.https_only});
  if (!client) return Error{client.error()};
  const install::PieceCheck check{
      .add = [&signed_file](std::string_view piece) { signed_file.add(piece); },
      .verify = [&signed_file] { return signed_file.verify(); }};
  const install::DownloadProgress reports{
      .start =
          [&progress](std::uint64_t announced) {
            progress({{"event", "start"}, {"size", announced > 0 ? Json(announced) : Json()}});
          },
      .piece =
          [&progress](std::uint64_t bytes) {
            progress({{"event", "progress"}, {"bytes", bytes}});
          },
      .arrived =
          [&progress] {
            progress({{"event", "finish"}});
          }};
  auto downloaded = install::download_file(client.value(), url, destination, check, reports,
                                           kUpdateFileErrors, {.max_body_bytes = max_bytes});
  if (!downloaded) return Error{downloaded.error()};
  return {};
}

}  // namespace

Updater::Updater(UpdaterConfig config) : config_(std::move(config)) {}

Result<Json> Updater::check(std::stop_token stop) {
  if (config_.public_key.empty() || !config_.app_dir) return Json();
  auto current = parse_semver(config_.current_version);
  if (!current)
    return Error{"this program's version is no semantic version: " + config_.current_version};
  const std::string url = config_.service_url + kManifestPath;
  if (auto allowed = may_fetch(config_, url); !allowed) return Error{allowed.error()};

  auto client = net::HttpClient::create(
      std::move(stop), {.time_limit = config_.check_time_limit, .https_only = config_.https_only});
  if (!client) return Error{client.error()};
  std::string body;
  net::BodyReceiver receiver{.piece = [&body](std::string_view piece) -> Status {
    body.append(piece);
    return {};
  }};
  auto head = client.value().get(
      url, receiver,
      {.headers = {"Accept: application/json"}, .max_body_bytes = kMaxManifestBytes});
  if (!head) return Error{head.error()};
  const long status = head.value().status;
  if (status == 204) return Json();
  if (status < 200 || status >= 300) {
    return Error{"HTTP status " + std::to_string(status) + " for url (" + url + ")"};
  }

  auto release = read_release_manifest(body);
  if (!release) return Error{release.error()};
  auto offered = parse_semver(release.value().version);
  if (!offered) {
    return Error{"error decoding response body: `version` is no semantic version: " +
                 release.value().version};
  }
  if (*offered <= *current) return Json();
  if (auto bound = signed_for_offered_version(config_, release.value()); !bound) {
    return Error{bound.error()};
  }

  std::lock_guard guard(lock_);
  const std::uint64_t handle = next_handle_++;
  pending_.emplace(handle, release.value());
  return update_record(handle, config_.current_version, release.value());
}

std::optional<Release> Updater::pending(std::uint64_t handle) {
  std::lock_guard guard(lock_);
  auto found = pending_.find(handle);
  if (found == pending_.end()) return std::nullopt;
  return found->second;
}

Result<Json> Updater::download_and_install(std::uint64_t handle, const UpdateProgressSink& progress,
                                           std::stop_token stop) {
  std::unique_lock installing(installing_, std::try_to_lock);
  if (!installing) return Error{"an update is already being installed"};
  auto release = pending(handle);
  if (!release) return Error{"no update was found under handle " + std::to_string(handle)};
  if (!config_.app_dir) return Error{"this copy of Reelwise is updated by its package manager"};
  if (auto allowed = may_fetch(config_, release->url); !allowed) return Error{allowed.error()};
  auto key = read_public_key(config_.public_key);
  if (!key) return Error{key.error()};
  auto signature = read_signature(release->signature);
  if (!signature) return Error{signature.error()};

  // Everything is put together beside the app folder, on the same file system, so the new copy
  // can be renamed into place; the app folder itself is not touched before the swap.
  const fs::path& app_dir = *config_.app_dir;
  fs::path work_path = app_dir;
  work_path += ".update";
  auto work = install::StagingFolder::create(work_path, kUpdateFileErrors);
  if (!work) return Error{work.error()};
  const fs::path downloaded = work.value().path() / kDownloadFileName;
  SignedFile signed_file(key.value(), std::move(signature.value()));
  const std::uint64_t max_bytes = release->size.value_or(kMaxArchiveBytes);
  if (auto fetched =
          download(config_, release->url, max_bytes, downloaded, signed_file, progress, stop);
      !fetched) {
    return Error{fetched.error()};
  }
#ifdef _WIN32
  // Once the installer has started, the application ends so that the installer can replace the
  // app folder. In the app end_app does not return, so the installer stays in the work folder
  // while it runs; the next update clears that folder.
  if (auto started = platform::start_detached(downloaded, {kInstallerPassiveSwitch}); !started) {
    return Error{"the update's installer could not be started: " + started.error()};
  }
  config_.end_app();
  return Json();
#else
  const fs::path new_copy = work.value().path() / kProgramFileName;
  if (auto made = install::make_fresh_dir(new_copy, kUpdateFileErrors); !made) {
    return Error{made.error()};
  }
  if (auto unpacked = unpack_app_archive(downloaded, new_copy); !unpacked) {
    return Error{unpacked.error()};
  }
  if (!fs::is_regular_file(new_copy / kProgramFileName)) {
    return Error{"the update archive holds no Reelwise program"};
  }
  if (auto swapped = install::swap_into_place(new_copy, app_dir); !swapped) {
    return Error{swapped.error()};
  }
  return Json();
#endif
}

}  // namespace reelwise::update
