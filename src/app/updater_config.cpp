#include "app/updater_config.h"

#include <cstdlib>
#include <string>

#include "lib/config.h"
#include "lib/version.h"
#include "net/service_url.h"
#include "update/app_folder.h"

namespace reelwise::app {
namespace {

// The build's update key. A test build takes $REELWISE_UPDATE_PUBLIC_KEY when it is set, so the
// end-to-end tests can sign updates with a key made for the test; a release build has no way to
// trust another key than the one it was built with.
std::string update_public_key() {
  if constexpr (config::kTestBuild) {
    if (const char* key = std::getenv("REELWISE_UPDATE_PUBLIC_KEY"); key && *key) return key;
  }
  return config::kUpdatePublicKey;
}

}  // namespace

update::UpdaterConfig updater_config(const std::filesystem::path& program) {
  update::UpdaterConfig settings{.current_version = config::kVersion,
                                 .public_key = update_public_key(),
                                 .service_url = net::service_url(),
                                 .app_dir = update::updatable_app_dir(program),
                                 .https_only = !config::kTestBuild};
#ifdef _WIN32
  // The started installer waits for this program's files to be free: the process ends at once,
  // from the updater's task, with nothing of the host's left to save.
  settings.end_app = [] { std::_Exit(0); };
#endif
  return settings;
}

}  // namespace reelwise::app
