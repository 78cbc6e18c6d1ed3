#pragma once

#include <stop_token>
#include <string>

#include "ffmpeg/install_progress.h"
#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "lib/result.h"

namespace reelwise::ffmpeg {

// The engine installs of this program. At most one runs at a time on this computer, in this
// process or in another running copy of the program, because there is a single staging folder
// and a second install would start by deleting it: each install holds a lock on the data folder.
class Installs {
 public:
  // Fetches the engine manifest, downloads and checks each archive of this platform, unpacks
  // the programs into the staging folder, proves that both run, writes the version file and
  // swaps the folder into the engine folder's place. Answers the version installed. Refused at
  // once, touching nothing, while another install runs. A download under way ends when `stop`
  // is triggered. However the install ends, the staging folder is gone afterwards and a failed
  // install leaves the working engine as it was.
  Result<std::string> install(const ProgressSink& progress, std::stop_token stop = {});
};

// The engine version the service offers now.
Result<std::string> latest_engine_version(std::stop_token stop = {});

// Adds the task rows `ffmpeg_status`, `ffmpeg_latest` and `install_ffmpeg` to the command table;
// `install_ffmpeg` reports its progress as `ffmpeg-install` events. Their requests end when
// `closing` is triggered, so closing the window never waits for a download.
void add_installer_commands(CommandTable& table, Installs& installs, EventSink& events,
                            std::stop_token closing);

}  // namespace reelwise::ffmpeg
