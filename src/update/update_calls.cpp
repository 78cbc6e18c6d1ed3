#include "update/update_calls.h"

#include <cstdlib>
#include <exception>

#include "lib/config.h"
#include "lib/version.h"
#include "net/service_url.h"
#include "update/app_folder.h"

namespace reelwise::update {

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

UpdaterConfig app_updater_config(const std::filesystem::path& program) {
  return UpdaterConfig{.current_version = config::kVersion,
                       .public_key = update_public_key(),
                       .service_url = net::service_url(),
                       .app_dir = updatable_app_dir(program),
                       .https_only = !config::kTestBuild};
}

UpdaterCalls::UpdaterCalls(UpdaterConfig config, EventSink& events)
    : events_(events), updater_(std::move(config)) {}

UpdaterCalls::~UpdaterCalls() { shutdown(); }

void UpdaterCalls::check(Reply reply) {
  start(
      "updater.check", [this] { return updater_.check(closing_.get_token()); }, std::move(reply));
}

void UpdaterCalls::download_and_install(std::uint64_t handle, Reply reply) {
  auto call = [this, handle] {
    auto progress = [this, handle](Json message) {
      Json payload{{"handle", handle}};
      payload.update(message);
      events_.emit("updater-progress", std::move(payload));
    };
    return updater_.download_and_install(handle, progress, closing_.get_token());
  };
  start("updater.download_and_install", call, std::move(reply));
}

void UpdaterCalls::shutdown() {
  closing_.request_stop();
  workers_.close_and_join();
}

// No exception leaves a call: one that escapes becomes its error text.
void UpdaterCalls::start(const char* name, std::function<Result<Json>()> call, Reply reply) {
  auto task = [name, call = std::move(call), reply] {
    try {
      reply(call());
    } catch (const std::exception& failure) {
      reply(Error{std::string(name) + " failed: " + failure.what()});
    }
  };
  if (auto started = workers_.start(std::move(task)); !started) {
    reply(Error{std::string(name) + ": " + started.error()});
  }
}

}  // namespace reelwise::update
