#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>

#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "lib/workers.h"
#include "update/updater.h"

namespace reelwise::update {

// This build's updater settings for the running program: its version and update key, the
// service, and the app folder when this copy may replace itself. Release builds fetch over https
// only.
UpdaterConfig app_updater_config(const std::filesystem::path& program);

// The updater's calls from the page, each run on a worker thread of its own so the window stays
// responsive. Download progress goes out as `updater-progress` events: the message with the
// update's `handle` added.
class UpdaterCalls {
 public:
  UpdaterCalls(UpdaterConfig config, EventSink& events);
  ~UpdaterCalls();
  UpdaterCalls(const UpdaterCalls&) = delete;
  UpdaterCalls& operator=(const UpdaterCalls&) = delete;

  void check(Reply reply);
  void download_and_install(std::uint64_t handle, Reply reply);

  // Ends any request under way and waits for the running calls, whose replies come first; calls
  // made afterwards are refused. The destructor calls it too.
  void shutdown();

 private:
  void start(const char* name, std::function<Result<Json>()> call, Reply reply);

  EventSink& events_;
  std::stop_source closing_;
  Updater updater_;
  Workers workers_;  // declared last: its threads use everything above
};

}  // namespace reelwise::update
