/*
 * Takes a page call by name along one path: the table checks the name and arguments, the row's own
 * check may refuse it, and the handler then runs on the calling thread or on a worker. The
 * registries the rows share live in one State object, whose member order fixes how they are torn
 * down. Closing signals the stop source and the job registry before it joins the workers, and
 * removes output files only once no worker is left to write them.
 */
#include "app/host_commands.h"

#include <exception>
#include <stop_token>
#include <utility>

#include "app/machine_commands.h"
#include "ffmpeg/file_dates.h"
#include "ffmpeg/installer.h"
#include "ffmpeg/output_paths.h"
#include "ffmpeg/runner.h"
#include "ffmpeg/samples.h"
#include "lib/workers.h"
#include "relay/relay.h"
#include "update/updater_commands.h"

namespace reelwise::app {

struct HostCommands::State {
  State(EventSink& events, update::UpdaterConfig updater_config)
      : updater(std::move(updater_config)) {
    // The host's rows: each unit adds its own.
    ffmpeg::add_runner_commands(
        table, jobs, events,
        {.readable =
             [this](const std::string& path) {
               // An output handed out counts as readable too, so a run can take an earlier run's
               // result as its input.
               return grants.contains(path) || outputs.handed_out(path);
             },
         .writable = [this](const std::string& path) { return outputs.handed_out(path); },
         .writing = [this](const std::string& path) { outputs.mark_written(path); }});
    ffmpeg::add_output_commands(table, outputs);
    ffmpeg::add_file_date_commands(table, outputs, grants);
    ffmpeg::add_sample_commands(table, samples);
    ffmpeg::add_installer_commands(table, installs, events, closing.get_token());
    relay::add_relay_commands(table, closing.get_token());
    update::add_updater_commands(table, updater, events, closing.get_token());
    add_machine_commands(table);
  }

  std::stop_source closing;  // triggered by shutdown: ends requests to the service
  ffmpeg::Jobs jobs;
  ffmpeg::GrantedPaths grants;
  ffmpeg::Outputs outputs;
  ffmpeg::Samples samples{outputs};  // its folder goes after the workers stop, before `outputs`
  ffmpeg::Installs installs;
  update::Updater updater;
  CommandTable table;
  Workers workers;  // declared last: its threads use everything above
};

namespace {

// No exception leaves a command: one that escapes becomes the call's error text.
template <class Body>
void run_guarded(const std::string& name, const Reply& reply, const Body& body) {
  try {
    body(reply);
  } catch (const std::exception& failure) {
    reply(Error{name + " failed: " + failure.what()});
  } catch (...) {
    reply(Error{name + " failed"});
  }
}

}  // namespace

HostCommands::HostCommands(EventSink& events, update::UpdaterConfig updater)
    : state_(std::make_unique<State>(events, std::move(updater))) {}

HostCommands::~HostCommands() { shutdown(); }

CommandTable& HostCommands::table() { return state_->table; }

ffmpeg::GrantedPaths& HostCommands::grants() { return state_->grants; }

void HostCommands::dispatch(const std::string& name, const Json& args, Reply reply) {
  auto checked = state_->table.check_call(name, args);
  if (!checked) return reply(Error{checked.error()});
  const Command& command = *checked.value();
  if (command.check) {
    if (auto allowed = command.check(args); !allowed) return reply(Error{allowed.error()});
  }
  if (command.runs == RunsOn::kImmediate) {
    return run_guarded(name, reply, [&](const Reply& answer) { command.handler(args, answer); });
  }
  // The caller's `args` may be gone by the time a worker runs the task, so the fallback copies
  // them; `command` stays a reference to the table's row, which must therefore stay in place while
  // tasks run.
  TaskBody body = command.bind_task ? command.bind_task(args) : [&command, args](Reply answer) {
    command.handler(args, std::move(answer));
  };
  auto task = [name, body = std::move(body), reply] { run_guarded(name, reply, body); };
  // When the workers refuse the task, nothing else would answer the call, so the refusal is sent
  // here; the task holds its own copy of `reply`, which keeps this one usable.
  if (auto started = state_->workers.start(std::move(task)); !started) {
    reply(Error{name + ": " + started.error()});
  }
}

void HostCommands::shutdown() {
  state_->closing.request_stop();
  state_->jobs.close();
  // Joining has to come before the cleanup: a task still running could cut off another output or
  // write a file that was already discarded.
  state_->workers.close_and_join();
  for (const std::string& output : state_->jobs.cut_off_outputs()) {
    state_->outputs.discard(output);
  }
  state_->outputs.discard_unwritten();
}

}  // namespace reelwise::app
