#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/event_sink.h"
#include "lib/json.h"
#include "lib/result.h"

namespace reelwise {

using Reply = std::function<void(Result<Json>)>;

// The host's command table with its shared state (the job registry and the output registry).
// The shell passes every page call here by name; nothing else reaches the host's commands.
class HostCommands {
 public:
  explicit HostCommands(EventSink& events);
  ~HostCommands();
  HostCommands(const HostCommands&) = delete;
  HostCommands& operator=(const HostCommands&) = delete;

  // Refuses an unknown name or a missing or mistyped argument with a text naming the command and
  // the argument. An immediate command runs on the calling thread and replies before dispatch
  // returns; a task runs on a worker and replies from that worker's thread.
  void dispatch(const std::string& name, const Json& args, Reply reply);

  // Called once when the window closes: ends every engine process, removes the partial outputs
  // of conversions cut off this way, and waits for running tasks to finish. The replies of the
  // tasks still running come from their worker threads before this returns; calls dispatched
  // afterwards are refused. The destructor calls it too.
  void shutdown();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace reelwise
