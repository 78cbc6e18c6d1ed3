#pragma once

#include <memory>
#include <string>

#include "ffmpeg/granted_paths.h"
#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "lib/json.h"
#include "update/updater.h"

namespace reelwise::app {

// The command table with the host's own rows and their shared state (the job registry, the output
// registry, the engine installs, the application updater). The shell adds its services' rows to
// the same table, and passes every page call here by name; nothing else reaches a command.
class HostCommands {
 public:
  // `updater` configures the application updater; left empty, it never offers an update.
  explicit HostCommands(EventSink& events, update::UpdaterConfig updater = {});
  ~HostCommands();
  HostCommands(const HostCommands&) = delete;
  HostCommands& operator=(const HostCommands&) = delete;

  // Where the shell adds its own rows, before the first call is dispatched.
  CommandTable& table();

  // The paths the user chose; the shell grants each one it delivers to the page. Engine runs may
  // read only these and the outputs that unique_path handed out.
  ffmpeg::GrantedPaths& grants();

  // Refuses an unknown name or a missing or mistyped argument with a text naming the command and
  // the argument. An immediate command runs on the calling thread; a task runs on a worker and
  // replies from that worker's thread. A command that throws instead of answering is answered
  // with the exception's text.
  void dispatch(const std::string& name, const Json& args, Reply reply);

  // Called once when the window closes: ends every engine process and every request to the
  // service under way, removes the partial outputs of conversions cut off this way and the names
  // reserved for runs that never started, and waits for running tasks to finish. The replies of
  // the tasks still running come from their worker threads before this returns; calls dispatched
  // afterwards are refused. The destructor calls it too.
  void shutdown();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace reelwise::app
