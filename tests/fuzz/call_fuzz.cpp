// The argument checks of the bridge, as a call from the page reaches them: any JSON text, taken
// as [name, args], against the command table with the host's engine and output rows and a row
// that takes an argument of every type, required and optional, as the shell's services do. A call
// is refused with a text or accepted with every required argument present and every optional one
// absent, null or given, each given one of its type and within the length limit; nothing else may
// happen. No command runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ffmpeg/output_paths.h"
#include "ffmpeg/runner.h"
#include "lib/command_table.h"

namespace {

using reelwise::ArgType;
using reelwise::Json;
using reelwise::kMaxArgumentText;
using reelwise::Presence;

class NoEvents : public reelwise::EventSink {
 public:
  void emit(const std::string&, Json) override {}
};

struct Host {
  Host() {
    // Calls are only checked here, never run: no path is readable or writable.
    const auto none = [](const std::string&) { return false; };
    reelwise::ffmpeg::add_runner_commands(table, jobs, events,
                                          {.readable = none, .writable = none});
    reelwise::ffmpeg::add_output_commands(table, outputs);
    table.add({.name = "sample.every_type",
               .args = {{"message", ArgType::kText},
                        {"multiple", ArgType::kBoolean, Presence::kOptional},
                        {"filters", ArgType::kList, Presence::kOptional},
                        {"paths", ArgType::kTextList, Presence::kOptional},
                        {"handle", ArgType::kCount, Presence::kOptional},
                        {"body", ArgType::kAny, Presence::kOptional}},
               .runs = reelwise::RunsOn::kImmediate});
  }
  NoEvents events;
  reelwise::ffmpeg::Jobs jobs;
  reelwise::ffmpeg::Outputs outputs;
  reelwise::CommandTable table;
};

bool short_text(const Json& value) {
  return value.is_string() && value.get<std::string>().size() <= kMaxArgumentText;
}

bool fits(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kText:
      return short_text(value);
    case ArgType::kTextList:
      if (!value.is_array()) return false;
      for (const Json& item : value) {
        if (!short_text(item)) return false;
      }
      return true;
    case ArgType::kList:
      return value.is_array() && value.dump().size() <= kMaxArgumentText;
    case ArgType::kBoolean:
      return value.is_boolean();
    case ArgType::kCount:
      return value.is_number_unsigned();
    case ArgType::kAny:
      return value.dump().size() <= kMaxArgumentText;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  const Json call = Json::parse(data, data + size, nullptr, false);
  if (!call.is_array() || call.size() != 2 || !call[0].is_string()) return 0;
  const std::string name = call[0].get<std::string>();
  const Json& args = call[1];

  auto checked = host.table.check_call(name, args);
  if (!checked) {
    if (checked.error().empty()) std::abort();
    return 0;
  }
  const reelwise::Command& command = *checked.value();
  if (command.name != name || !(args.is_null() || args.is_object())) std::abort();
  for (const auto& spec : command.args) {
    const bool given = args.is_object() && args.contains(spec.name);
    if (spec.presence == Presence::kOptional && (!given || args.at(spec.name).is_null())) continue;
    if (!given || !fits(args.at(spec.name), spec.type)) std::abort();
  }
  return 0;
}
