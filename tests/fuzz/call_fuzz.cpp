// The argument checks of the bridge, as a call from the page reaches them: any JSON text, taken
// as [name, args], against the rows of the host's command table that take arguments and the
// shell services' checks. A call
// is refused with a text or accepted with every listed argument present, of its type and within
// the length limit; nothing else may happen. No command runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ffmpeg/output_paths.h"
#include "ffmpeg/runner.h"
#include "lib/command_table.h"
#include "shell/service_args.h"

namespace {

using reelwise::Json;

class NoEvents : public reelwise::EventSink {
 public:
  void emit(const std::string&, Json) override {}
};

struct Host {
  Host() {
    reelwise::ffmpeg::add_runner_commands(table, jobs, events);
    reelwise::ffmpeg::add_output_commands(table, outputs);
  }
  NoEvents events;
  reelwise::ffmpeg::Jobs jobs;
  reelwise::ffmpeg::Outputs outputs;
  reelwise::CommandTable table;
};

bool fits(const Json& value, reelwise::ArgType type) {
  auto short_text = [](const Json& item) {
    return item.is_string() && item.get<std::string>().size() <= reelwise::kMaxArgumentText;
  };
  if (type == reelwise::ArgType::kText) return short_text(value);
  if (!value.is_array()) return false;
  for (const Json& item : value) {
    if (!short_text(item)) return false;
  }
  return true;
}

constexpr reelwise::shell::ServiceArg kServiceArgs[] = {
    {"message", reelwise::shell::ArgKind::kText, true},
    {"multiple", reelwise::shell::ArgKind::kBoolean, false},
    {"filters", reelwise::shell::ArgKind::kList, false},
    {"paths", reelwise::shell::ArgKind::kTextList, false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Host host;
  const Json call = Json::parse(data, data + size, nullptr, false);
  if (!call.is_array() || call.size() != 2 || !call[0].is_string()) return 0;
  const std::string name = call[0].get<std::string>();
  const Json& args = call[1];

  auto checked = host.table.check_call(name, args);
  if (checked) {
    const reelwise::Command& command = *checked.value();
    if (command.name != name) std::abort();
    for (const auto& spec : command.args) {
      if (!args.is_object() || !args.contains(spec.name) || !fits(args.at(spec.name), spec.type)) {
        std::abort();
      }
    }
  } else if (checked.error().empty()) {
    std::abort();
  }

  auto refusal = reelwise::shell::refuse_arguments(name, kServiceArgs, args);
  if (!refusal) {
    const bool has_message =
        args.is_object() && args.contains("message") && args["message"].is_string() &&
        args["message"].get<std::string>().size() <= reelwise::kMaxArgumentText;
    if (!has_message) std::abort();
  }
  return 0;
}
