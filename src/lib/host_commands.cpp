#include "lib/host_commands.h"

#include <exception>
#include <stop_token>
#include <utility>

#include "ffmpeg/installer.h"
#include "ffmpeg/output_paths.h"
#include "ffmpeg/runner.h"
#include "lib/command_table.h"
#include "lib/workers.h"
#include "relay/relay.h"

namespace reelwise {

struct HostCommands::State {
  explicit State(EventSink& events) {
    // The command table: each unit adds its own rows here, and only these names can be called.
    ffmpeg::add_runner_commands(table, jobs, events);
    ffmpeg::add_output_commands(table, outputs);
    ffmpeg::add_installer_commands(table, installs, events, closing.get_token());
    relay::add_relay_commands(table, closing.get_token());
  }

  std::stop_source closing;  // triggered by shutdown: ends requests to the service
  ffmpeg::Jobs jobs;
  ffmpeg::Outputs outputs;
  ffmpeg::Installs installs;
  CommandTable table;
  Workers workers;  // declared last: its threads use everything above
};

namespace {

// No exception leaves a command: one that escapes becomes the call's error text.
template <class Body>
Result<Json> run_guarded(const std::string& name, const Body& body) {
  try {
    return body();
  } catch (const std::exception& failure) {
    return Error{name + " failed: " + failure.what()};
  } catch (...) {
    return Error{name + " failed"};
  }
}

}  // namespace

HostCommands::HostCommands(EventSink& events) : state_(std::make_unique<State>(events)) {}

HostCommands::~HostCommands() { shutdown(); }

void HostCommands::dispatch(const std::string& name, const Json& args, Reply reply) {
  auto checked = state_->table.check_call(name, args);
  if (!checked) return reply(Error{checked.error()});
  const Command& command = *checked.value();
  if (command.runs == RunsOn::kImmediate) {
    return reply(run_guarded(name, [&] { return command.handler(args); }));
  }
  TaskBody body = command.bind_task ? command.bind_task(args)
                                    : [&command, args] { return command.handler(args); };
  auto task = [name, body = std::move(body), reply] { reply(run_guarded(name, body)); };
  if (auto refused = state_->workers.start(std::move(task))) reply(Error{name + ": " + *refused});
}

void HostCommands::shutdown() {
  state_->closing.request_stop();
  state_->jobs.close();
  state_->workers.close_and_join();
  for (const std::string& output : state_->jobs.cut_off_outputs()) {
    state_->outputs.discard(output);
  }
}

}  // namespace reelwise
